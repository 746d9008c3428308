#pragma once

// The login steps that need no window.

#include "platform/text/CString.h"

// The command-line login: forgets the user id, reads the settings again and
// looks the student up by number; on success the student becomes the
// session's user (with the decimal user id as its text). Otherwise the
// session stays without a user.
void LoginByUserId(const CString& studentNumber);

// The heartbeat for the login dialog: ZProxyProtocol::ReportStatus.
CString ReportUserStatus();
