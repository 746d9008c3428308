#pragma once

// An open file descriptor that is closed when it goes out of scope, and the
// descriptor-level reading and writing every whole-file operation is built
// on. Safe on any thread (one object per thread).

#include <string>
#include <string_view>

#include "platform/file/FileSystem.h"

namespace file {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;

  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  // Gives the descriptor up without closing it.
  int Release();
  // Closes now and reports the result, which a writer must check.
  Status Close();

 private:
  int m_fd = -1;
};

// Opens an existing file for reading; EISDIR for a folder.
Status OpenFileForReading(const std::string& path, FileDescriptor& fd);

// Reads from the descriptor's position to the end of the file, whatever size
// the kernel reports for it: /proc and /sys files (size 0 or 4096), pipes and
// files that grow while they are read all give every byte there is. On
// failure `bytes` holds what was read before it.
Status ReadToEnd(int fd, std::string& bytes);

// Writes all bytes, retrying short writes; a write that makes no progress is
// an error (EIO).
Status WriteAll(int fd, std::string_view bytes);

// Copies from `in`'s position to its end onto `out`.
Status CopyContent(int in, int out);

}  // namespace file
