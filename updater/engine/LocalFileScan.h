#pragma once

// The installed files as the update compares them with the server's file
// list: every file under the installation folder with its MD5, and the list
// entries whose file is missing or different.

#include <vector>

#include "updater/documents/UpdateInfo.h"

// Appends every file under `root` (hidden files included; symlinks are not
// followed) with its path relative to the folder that holds `root` - the
// root's own name first, parts joined by "/" - and its lower-case MD5.
// Folders whose name begins with "." are skipped everywhere, Audio, Down,
// Html, Log and NetImg directly under the root, and the students' data
// folders (StudentDataFolders.h); so is every file and folder that is not
// the effective user's own (root's: in an installation, what a student made
// is no part of the product). The files are digested on all cores at once;
// the list is in the order of the walk.
void ScanLocalFiles(const CString& root, std::vector<UpdateFileInfo>& list);

// Appends to `out`, in the remote list's order, each remote entry that no
// local entry of the same path matches with the same MD5 (exact comparison).
// Remote paths are compared in their checked form (see SafeListPath).
void DiffFileList(const std::vector<UpdateFileInfo>& local, const std::vector<UpdateFileInfo>& remote,
                  std::vector<UpdateFileInfo>& out);

// A file-list path is outside input: it is accepted only as a relative path
// (either separator) whose first part is `topFolder`, with no "..", no colon
// and no control character, and not into the students' data folders. The
// checked path with "/" separators, or an empty text when it is refused.
CString SafeListPath(const CString& listPath, const CString& topFolder);
