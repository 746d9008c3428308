#pragma once

// Files in the acting user's own folders (their desktop, their data folder;
// see UserFolders.h) for a setup program that runs as root for someone: read,
// written and removed by a child switched to that user (RunAsUser), never by
// root along a path the user controls - a user-dirs.dirs naming any folder,
// a link planted on the way. What is written is the user's own file. A
// program that acts for its own user does the same work itself. Paths are
// UTF-8. Safe on any thread.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file/FileSystem.h"

namespace shell {

// The longest file ReadUserFile returns whole.
inline constexpr std::size_t kLargestUserFileRead = 32768;

// The bytes of the regular file `path`, read as the acting user, at most
// kLargestUserFileRead of them. EINVAL for anything but a regular file (a
// pipe, a device), which is never waited on; ECHILD when the work could not
// be done as the user.
file::Status ReadUserFile(const std::string& path, std::string& bytes);

// Writes `bytes` to `path` as the acting user, with exactly `mode`, in one
// step (a new file renamed over whatever is at `path`). With `makeFolders`
// the missing folders on the way are made first.
file::Status WriteUserFile(const std::string& path, std::string_view bytes, unsigned mode, bool makeFolders);

// Removes the entry `path` as the acting user (a link is removed, never
// followed); a missing entry is no error.
file::Status RemoveUserFile(const std::string& path);

}  // namespace shell
