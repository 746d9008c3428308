#pragma once

// File and folder operations over POSIX, for the layers above. Paths are
// UTF-8 and use '/'. Every operation reports failure through its result; the
// errno value of the failing call is kept so that callers can show a message
// (ErrorText). All functions are safe on any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace file {

// Result of an operation: error 0 means success, otherwise an errno value.
struct Status {
  int error = 0;
  bool Ok() const { return error == 0; }
  explicit operator bool() const { return Ok(); }
  static Status FromErrno();
};

enum class EntryKind { File, Directory, Symlink, Other };

struct FileStatus {
  EntryKind kind = EntryKind::Other;
  std::uint64_t size = 0;
  std::int64_t modifiedTime = 0;  // seconds since 1970 UTC
  bool writable = false;          // by the calling user
};

// Status of the entry a path names, following symlinks (as a program opening
// the path would see it). False when it cannot be read.
bool GetStatus(const std::string& path, FileStatus& status);
// Status of the entry itself: a symlink reports EntryKind::Symlink.
bool GetLinkStatus(const std::string& path, FileStatus& status);

bool IsFile(const std::string& path);       // exists and is not a folder
bool IsDirectory(const std::string& path);  // exists and is a folder

// Creates the folder with every missing parent; success when it exists
// afterwards (an existing folder included).
Status CreateDirectoryTree(const std::string& path);
// The same, each folder it makes with exactly `mode` whatever the umask (set
// through a handle of the new folder, never through a link): for folders of
// the system that others must read, such as the autostart folder made by a
// setup program run with umask 077. Existing folders keep their mode.
Status CreateDirectoryTree(const std::string& path, unsigned mode);

struct DirEntry {
  std::string name;
  EntryKind kind = EntryKind::Other;  // of the entry itself: links are never followed
};

// The entries of a folder except "." and "..", in the order the file system
// returns them.
Status ListDirectory(const std::string& path, std::vector<DirEntry>& entries);

// Reads the whole file, to its end whatever size the kernel reports for it
// (/proc and /sys files, pipes). On failure `bytes` is left as it was.
Status ReadWholeFile(const std::string& path, std::string& bytes);

// The file's lines (ReadWholeFile, cut at each '\n', which is dropped; a last
// line without one counts).
Status ReadLines(const std::string& path, std::vector<std::string>& lines);

// Creates or empties the file and writes all bytes; a short write or a failed
// close is an error.
Status WriteWholeFile(const std::string& path, std::string_view bytes);

// Writes the bytes to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, so that readers see the old or the new content,
// never a part. The file gets `mode` (less the umask). The temporary file is
// removed on failure.
Status WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0666);

// A new name beside `path` for a temporary file: `path`, ".tmp" and 16
// random hex digits.
std::string TemporarySiblingPath(const std::string& path);

// True when `name` (a file name without its folder) is one that
// WriteFileAtomically gives its temporary files: "<name>.tmp" and 16 hex
// digits. A kill during the write leaves such a file behind.
bool IsTemporarySiblingName(std::string_view name);

// Renames `source` over `target` in one step (rename(2)); the target is never
// deleted first, so it survives a failure unchanged.
Status ReplaceFile(const std::string& source, const std::string& target);

// Copies a regular file's bytes to `target`, replacing what is there.
Status CopyFile(const std::string& source, const std::string& target);

Status RemoveFile(const std::string& path);       // unlink(2): a link is removed, not its target
Status RemoveDirectory(const std::string& path);  // rmdir(2): an empty folder

// The system's text for an errno value.
std::string ErrorText(int error);

// The part before the last '/', empty when there is none.
std::string ParentPath(const std::string& path);

}  // namespace file
