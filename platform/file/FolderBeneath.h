#pragma once

// Folders below an opened folder, reached one part at a time without ever
// following a link: a program running as root that writes into a tree where
// others may create entries (a student-writable data folder inside the
// installation) cannot be steered out of that tree by a planted link. Safe
// on any thread.

#include <string>

#include "platform/file/FileDescriptor.h"

namespace file {

// Opens the folder `path` itself, not through a link at its last part.
Status OpenFolder(const std::string& path, FileDescriptor& folder);

// Opens `relative` ("a/b/c"; "" is `base` itself) below the open folder
// `base`, each part with O_NOFOLLOW. With `create`, missing parts are made
// with exactly `mode`, whatever the umask. EINVAL for an absolute path or a ".", ".." or
// empty part; ELOOP or ENOTDIR when a part is a link or no folder.
Status OpenFolderBeneath(int base, const std::string& relative, bool create, unsigned mode, FileDescriptor& folder);

// fsync(2) of an open file or folder.
Status Flush(int fd);

}  // namespace file
