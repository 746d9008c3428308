#pragma once

// The file of an upload, read where it lies: searched for a boundary and read
// piece by piece as the request goes out, never held whole in memory. Its
// size is taken when it is opened; bytes it gains later are not sent, bytes
// it loses make a read fail.
//
// Reads use their own offsets, so one object may serve the attempts of an
// upload one after the other.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file/FileDescriptor.h"

class FormFile {
 public:
  // False when the file cannot be opened or is no regular file.
  bool Open(const std::string& path);

  std::size_t Size() const { return m_size; }

  // Whether `needle` occurs in the file's bytes; false (and `readFailed`
  // set) when they cannot be read to the end.
  bool Contains(const std::string& needle, bool& readFailed) const;

  // Copies up to `room` bytes from `offset` on into `buffer` and returns how
  // many; 0 at or past the end or when the file cannot be read.
  std::size_t Read(std::size_t offset, char* buffer, std::size_t room) const;

 private:
  file::FileDescriptor m_fd;
  std::size_t m_size = 0;
};
