#pragma once

// Whole-file reading and writing, and JSON files.

#include "platform/text/CString.h"

#include <json/json.h>

#include <cstddef>
#include <vector>

// The bytes of a whole file, followed by two zero bytes, so that the content
// can be used as a narrow or a UTF-16 zero-terminated text.
class FileBuffer {
 public:
  const char* Data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
  std::size_t Size() const { return m_size; }
  void Free() {
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_size = 0;
  }
  void Assign(const std::string& bytes);

 private:
  std::vector<char> m_bytes;
  std::size_t m_size = 0;
};

// Reads the whole file into `buffer` (freeing what it held), to its end
// whatever size the kernel reports (/proc, /sys, pipes). An empty file gives
// true with a null Data() and size 0. A failed read frees the buffer and
// gives false; a file that cannot be opened gives false and leaves the buffer
// as it was.
bool ReadWholeFile(const CString& path, FileBuffer& buffer);

// Parses the file's text up to its first zero byte with jsoncpp's reader (no
// byte-order mark is skipped). Empty or unreadable files give false.
bool ReadJsonFile(const CString& path, Json::Value& root);

// Writes `value` as styled JSON in the ANSI code page, replacing the file.
// False when the file cannot be created, a write is short or the close fails.
bool WriteTextFile(const CString& path, const Json::Value& value);

// The same for a file that must never be seen half written (records and
// caches that a later start reads): the text goes to a temporary file beside
// `path`, is flushed to disk and renamed over it. A kill leaves the old
// content or the new one, and at most a stray temporary file
// (file::IsTemporarySiblingName).
bool WriteTextFileAtomically(const CString& path, const Json::Value& value);

// True when the file exists and holds a JSON object: a record or cache worth
// keeping. An empty, cut or foreign file is not.
bool HoldsJsonObject(const CString& path);
