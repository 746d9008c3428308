#pragma once

// Where the page's copy of a submission waits until the invigilator machine
// has accepted it: Audio/<workId>_<userId>_<sessionId>_submit.config. The
// session id comes from the page and the other ids from the invigilator
// machine, so each must be a plain name part.

#include "client/record/WorkRecord.h"
#include "platform/text/CString.h"

// The file for `sessionId` (may be empty); empty when a part would leave
// the Audio folder.
CString SubmitCacheFilePath(const WorkRecord& record, const CString& sessionId);

