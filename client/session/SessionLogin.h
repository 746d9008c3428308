#pragma once

// The login steps that need no window.

#include "platform/text/CString.h"

#include <functional>

// The command-line login: forgets the user id, reads the settings again and
// looks the student up by number; on success the student becomes the
// session's user (with the decimal user id as its text). Otherwise the
// session stays without a user; when the invigilator machine did not answer
// at all, the number is kept for CompletePendingLogin.
void LoginByUserId(const CString& studentNumber);

// LoginByUserId in two halves, for a start that does not wait for the
// invigilator machine. BeginLoginByUserId forgets the user id, reads the
// settings again and keeps the number as the login to make, without asking
// anything: from then on every CompletePendingLogin waits for the login's
// first attempt or makes it. Caller's thread.
void BeginLoginByUserId(const CString& studentNumber);
// The first attempt of the login begun (CompletePendingLogin's); `attempted`
// runs on this thread once it has ended, before any other caller can ask
// for the student, so that what it posts arrives before whatever they post.
// Worker threads.
void AttemptLoginByUserId(const std::function<void()>& attempted);

// A command-line login that found the invigilator machine down is tried
// again, so that the exam starts once the machine is back: looks the kept
// number up and, when the machine answers, forgets it (logged in on
// success). Does nothing when no login waits. Worker threads: it asks the
// invigilator machine; callers at the same time wait for one attempt.
void CompletePendingLogin();

// The heartbeat for the login dialog: ZProxyProtocol::ReportStatus.
CString ReportUserStatus();
