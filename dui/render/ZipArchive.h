#pragma once

// Read access to a ZIP archive held in memory (minizip over memory
// callbacks). Entry names compare with either separator and without regard to
// case, as the skin's names were written on Windows.

#include <optional>
#include <string>

// Where minizip's memory callbacks read from.
struct ZipMemoryCursor {
  const std::string* bytes;
  std::size_t position;
};

class ZipArchive {
 public:
  // `bytes` must outlive the object.
  explicit ZipArchive(const std::string& bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool IsValid() const { return m_zip != nullptr; }
  std::optional<std::string> ReadEntry(const std::string& name);

 private:
  ZipMemoryCursor m_cursor;
  void* m_zip = nullptr;
};
