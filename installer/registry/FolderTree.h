#pragma once

// Deleting a folder tree.

#include "installer/registry/IDeleteFileNotify.h"
#include "platform/text/CString.h"

// Deletes the folder `path` with everything in it, depth-first, telling
// `notify` (when given; borrowed for the call) of every file deleted. One
// trailing '/' is ignored. Symbolic links are deleted as entries and never
// followed, so nothing outside the folder is touched; a `path` that is
// itself a link, or no folder, gives false. Entries that cannot be deleted
// stay, with the folders on their way. True when the folder itself is gone.
bool DeleteFolderTree(CString path, IDeleteFileNotify* notify);
