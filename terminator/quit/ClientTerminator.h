#pragma once

// Ends every running exam client and gives the desktop back: the work of the
// quitlumo console program.

#include <ostream>

#include "platform/process/Process.h"
#include "platform/text/CString.h"

// The installed client's executable name, compared ignoring case.
inline const CString kClientExeName = CString(u"Lumova") + kExeSuffix;

// Ends every process named `clientExeName` (ignoring case) except this one,
// with the exit code 1981, and shows the desktop's task bars again. When
// `programStarted` is false it writes "错误: MFC 初始化失败\n" to `out`,
// ends no process, still shows the task bars, and returns 1; otherwise 0.
int RunClientTerminator(bool programStarted, const CString& clientExeName, std::ostream& out);
