#pragma once

// The setup programs wait until the exam client has ended: while its mutex
// is held they ask with a Retry/Cancel box. No process is ended here. GUI
// thread; a QApplication must exist.

#include "platform/text/CString.h"

// False when the user cancels; true once the mutex `mutexName` is free.
bool WaitForInstanceToEnd(const CString& mutexName, const CString& text, const CString& title);
