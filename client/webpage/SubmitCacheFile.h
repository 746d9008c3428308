#pragma once

// Where the page's copy of a submission waits until the invigilator machine
// has accepted it: Audio/<workId>_<userId>_<sessionId>_submit.config. The
// session id comes from the page and the other ids from the invigilator
// machine, so each must be a plain name part. Once the submission is
// accepted the file says so, and it stays: a later start of the client
// must know that this work is done, so that it never offers it again.

#include "client/record/WorkRecord.h"
#include "platform/text/CString.h"

// The file for `sessionId` (may be empty); empty when a part would leave
// the Audio folder.
CString SubmitCacheFilePath(const WorkRecord& record, const CString& sessionId);

// Remembers that the submission `body` of the record's work, for
// `sessionId`, was accepted: its cache file becomes what the page kept (or
// the body, when the page kept nothing) with "accepted" true and the work
// and student it belongs to, written whole or not at all (a temporary file
// renamed over it), readable by the student alone. False when it could not
// be written.
bool RememberAcceptedSubmission(const WorkRecord& record, const CString& sessionId, const CString& body);

// True when a submission of the work `workId` by the student `userId` was
// accepted (RememberAcceptedSubmission).
bool IsSubmissionAccepted(const CString& workId, const CString& userId);
