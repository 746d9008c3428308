#pragma once

// How a reply text reaches a page function: a JSON object goes in as a
// script value (raw), anything else as a quoted text. Reply texts may come
// from the invigilator machine, so only a text that is one JSON object and
// nothing else goes in raw: "{...}); other script ({...}" stays a text.

#include "platform/text/CString.h"

// True when the text, trimmed, is exactly one JSON object (no comments, no
// further content).
bool IsRawJsonObjectText(const CString& text);
