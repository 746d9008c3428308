#pragma once

// Where the running program lies.

#include "platform/text/CString.h"

// Folder of the running executable without a trailing '/'.
CString GetModuleDir();
// Full path of the running executable.
CString GetModulePath();
// There are no 8.3 short names here: the path itself when it exists, an
// empty text otherwise.
CString GetShortPath(CString path);
