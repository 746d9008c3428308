#pragma once

// The heartbeat body: who is logged in and on which computer.

#include "client/session/sUserDetail.h"

#include <string>

// Styled JSON (UTF-8) of {"param": {"hostName", "pcSystem", "pcVersion"},
// "studentNo", "userId", "userName"}: the student from `user`, the computer's
// host name and system name, and the running program's file version.
std::string BuildStatusReport(const sUserDetail& user);
