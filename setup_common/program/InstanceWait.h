#pragma once

// The setup programs wait until the exam client has ended: while a process
// of any user runs the installed client they ask with a Retry/Cancel box. No
// process is ended here. GUI thread; a QApplication must exist.

#include <vector>

#include "platform/text/CString.h"

// False when the user cancels; true once no process runs one of
// `clientPaths` (FindRunningClients).
bool WaitForClientToEnd(const std::vector<CString>& clientPaths, const CString& text, const CString& title);
