#pragma once

#include "platform/text/CString.h"

// The install folder comes from the registry, and the uninstaller deletes
// everything in it: it is accepted only as an absolute path without empty,
// "." or ".." parts (one trailing '/' aside), that is not the root folder and
// whose last part is the project name (ignoring case), which every folder the
// installer registers ends with.
bool IsRemovableInstallPath(const CString& path, const CString& projectName);
