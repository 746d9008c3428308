#pragma once

// Read access to a skin ZIP archive held in memory. Entry names compare with
// either separator and without regard to case, as the skin's names were
// written on Windows.

#include <optional>
#include <string>

#include "platform/zip/ZipReader.h"

class ZipArchive {
 public:
  // `bytes` must outlive the object.
  explicit ZipArchive(const std::string& bytes);
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool IsValid() const { return m_reader.IsOpen(); }
  // The entry's bytes; nothing when it is missing or damaged.
  std::optional<std::string> ReadEntry(const std::string& name);

 private:
  ZipReader m_reader;
};
