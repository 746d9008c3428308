#pragma once

// Private work folders for a program that runs as root in a folder that
// others can write to (the shared temporary folder): a folder is used only
// when we made it or it is ours alone, and files in it are always new ones,
// never opened through a link or taken over from someone else. Paths are
// UTF-8 with '/'. Safe on any thread.

#include <string>

#include "platform/file/FileDescriptor.h"
#include "platform/file/FileSystem.h"

namespace file {

// Success when `path` is a folder itself (not a link), owned by the
// effective user, with no permission for group or others, in a parent folder
// that nobody else can rename entries of (not writable by group or others,
// or sticky like /tmp). EPERM when the folder is someone else's or open to
// others, ENOTDIR when it is no folder or a link.
Status CheckPrivateFolder(const std::string& path);

// A fresh folder "<parent>/<prefix>XXXXXX" made with mkdtemp (mode 0700) and
// checked with CheckPrivateFolder before it is handed out in `folder`.
Status MakePrivateWorkFolder(const std::string& parent, const std::string& prefix, std::string& folder);

// The work folder of a fixed name: "<parent>/<name>", made now with mode
// 0700, or already there as a folder (not a link) of the effective user that
// nobody else could write to, whose mode is then narrowed to 0700. Anything
// else at that name (another user's folder, a link, a file) is left alone and
// a fresh MakePrivateWorkFolder(parent, name + ".") is used instead.
Status UsePrivateWorkFolder(const std::string& parent, const std::string& name, std::string& folder);

// The effective user's own folder "<top>/<name>" in a folder that several
// users write in (root's, mode 1733 in an installation: anyone may add an
// entry, nobody may list it, only an entry's owner may rename or remove it).
// `top` must be a folder itself (not a link), owned by root or the effective
// user, whose entries stay put (not writable by group or others, or sticky);
// when it is missing it is made with its parents, `top` itself with exactly
// `topMode`. "<name>" is made 0700, or must already be a folder (not a link)
// of the effective user that nobody else may write, narrowed to 0700.
// Anything else at that name (another user's folder, a link, a file) is
// left alone and a fresh "<name>.XXXXXX" is made instead: it cannot be
// guessed, and the top folder cannot be listed. Every step goes through
// handles opened without following links. On success `folder` is the path
// and `handle` the opened folder. EPERM when `top` is open to others' renames
// or someone else's.
Status UseOwnFolderIn(const std::string& top, const std::string& name, unsigned topMode, std::string& folder,
                      FileDescriptor& handle);

// Creates a file that must not exist yet (O_CREAT | O_EXCL | O_NOFOLLOW), for
// reading and writing, with `mode` (less the umask). The open descriptor is
// the caller's to close.
Status CreateNewFile(const std::string& path, unsigned mode, int& fd);

// Copies `source` into a new file at `target` with exactly `mode`, flushed to
// disk. Whatever was at `target` is removed first (a link is removed, never
// followed), so the result is always a file this call wrote.
Status CopyToNewFile(const std::string& source, const std::string& target, unsigned mode);

}  // namespace file
