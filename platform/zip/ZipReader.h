#pragma once

// ZipReader: a ZIP archive opened for reading over minizip, from a file or
// from memory, with the operations the system uses: the entry count, one
// entry's name, attributes and sizes, and the entry's bytes, streamed in
// chunks. One thread at a time per object.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/text/CString.h"

struct ZipEntryInfo {
  // UTF-16, decoded from UTF-8 when the archive flags the name so, otherwise
  // from the ANSI code page. Separators as stored.
  CString name;
  std::uint32_t attributes = 0;  // MS-DOS attributes (0x10: folder)
  bool isFolder = false;         // the folder attribute, or a name ending in a separator
  bool isSymlink = false;        // made on Unix with a symbolic link's mode
  bool isExecutable = false;     // made on Unix with an execute bit
  bool isEncrypted = false;
  std::uint64_t uncompressedSize = 0;
  std::uint64_t compressedSize = 0;
};

class ZipReader {
 public:
  static constexpr std::uint32_t kFolderAttribute = 0x10;

  ZipReader();
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool OpenFile(const CString& path);
  // `data` is borrowed: it must stay unchanged until Close.
  bool OpenMemory(const void* data, std::size_t size);
  void Close();
  bool IsOpen() const;

  // -1 when no archive is open.
  long long EntryCount() const;
  // Makes entry `index` the current one and describes it. Walking the
  // indices upwards is cheap; going back starts again from the first entry.
  bool ReadEntry(long long index, ZipEntryInfo& info);

  // Hands the current entry's bytes to `sink` in chunks of at most
  // `chunkSize` bytes. False when the entry cannot be decompressed, its CRC
  // does not match, it is encrypted, or `sink` returns false.
  using ChunkSink = std::function<bool(const char* data, std::size_t size)>;
  bool ExtractCurrent(const ChunkSink& sink, std::size_t chunkSize = kDefaultChunkSize);

  static constexpr std::size_t kDefaultChunkSize = 256 * 1024;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
