#pragma once

#include "platform/text/CString.h"

// Adds to `counter` the number of entries below the folder `path` that
// DeleteFolderTree would delete one by one (files and symbolic links, at any
// depth; folders are not counted, links are not followed). One trailing '/'
// is ignored. False for an empty path or one that is no folder.
bool CountFiles(CString path, int& counter);
