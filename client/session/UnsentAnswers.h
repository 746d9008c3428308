#pragma once

// Answers the invigilator machine refused for good (a request it will never
// take, ProxyReply.h's IsRefusalForGood) are not sent again: their audio and
// upload record move to the folder "unsent" in the student's own Audio
// folder, where nothing sends them, nothing counts them and nobody else can
// read them, so that the teacher can still hand them in another way.

#include "platform/text/CString.h"

// Moves `audio` and `record` (each when it is a file directly in
// `audioFolder`, the student's own) into `audioFolder`/unsent, made 0700
// when missing. Returns the folder they went to; empty when it cannot be
// had or a move failed (what did not move stays where it was).
CString SetAnswerAside(const CString& audioFolder, const CString& audio, const CString& record);
