#pragma once

// Whether a file is open in some process. On Windows a file that Wget is
// still writing cannot be renamed; here a rename would succeed and leave
// Wget writing into the renamed package, so the page host asks first.

#include "platform/text/CString.h"

// True when a process whose descriptors this user may read (/proc/<pid>/fd)
// has the file open. False for a file that does not exist.
bool IsFileOpenByAnyProcess(const CString& path);
