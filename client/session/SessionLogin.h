#pragma once

// The login steps that need no window.

#include "platform/text/CString.h"

// The command-line login: forgets the user id, reads the settings again and
// looks the student up by number; on success the student becomes the
// session's user (with the decimal user id as its text). Otherwise the
// session stays without a user; when the invigilator machine did not answer
// at all, the number is kept for CompletePendingLogin.
void LoginByUserId(const CString& studentNumber);

// A command-line login that found the invigilator machine down is tried
// again, so that the exam starts once the machine is back: looks the kept
// number up and, when the machine answers, forgets it (logged in on
// success). Does nothing when no login waits. Worker threads: it asks the
// invigilator machine; callers at the same time wait for one attempt.
void CompletePendingLogin();

// The heartbeat for the login dialog: ZProxyProtocol::ReportStatus.
CString ReportUserStatus();
