#pragma once

// Copying a folder tree and replacing a file.

#include "platform/text/CString.h"

// Creates `target` (one level), copies every file of `source` into it
// (replacing files there) and every sub-folder recursively. Symlinks to
// folders are not followed. True only when every create and copy succeeded.
bool CopyFolderTree(CString source, CString target);

// Moves `source` over `target` atomically (rename(2)): the old target is
// never deleted first, so a failure leaves it as it was.
bool ReplaceFile(CString source, CString target);
