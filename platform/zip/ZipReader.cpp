/*
 * Reads ZIP archives through minizip, opened from a path or from borrowed memory via the
 * ZipMemoryStream callbacks. It has a fallback for archives that hold only their end record, which
 * minizip cannot open. The State behind ZipReader keeps the minizip handle, the entry count, the
 * current entry's index and the empty-archive mark; Close resets all of them, and every Open calls
 * Close first. ReadEntry moves minizip's forward-only cursor to an index and decodes that entry's
 * header. ExtractCurrent streams the entry ReadEntry last chose, so it fails until a ReadEntry has
 * set the current index.
 */
#include "platform/zip/ZipReader.h"

#include <sys/stat.h>
#include <unzip.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/zip/ZipMemoryStream.h"
#include "platform/text/TextCodec.h"

namespace {

// In the ZIP format, general-purpose bit 11 marks a UTF-8 name and bit 0 an encrypted entry. A
// "version made by" high byte of 3 means Unix, whose file mode lies in the upper 16 bits of the
// external attributes.
constexpr uLong kUtf8NameFlag = 0x800;
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kMadeOnUnix = 3;
// The header stores a name's length in 16 bits, so a buffer one longer than this holds any name.
constexpr std::size_t kMaxNameLength = 0xFFFF;

// An archive without entries is only its end record ("PK\5\6", zero
// entries, an optional comment). minizip cannot open it: its search for that
// record never looks at offset 0.
bool IsEmptyArchive(const char* data, std::size_t size) {
  // The end record is 22 bytes; bytes 8 and 10 hold the entry counts and byte 20 the comment
  // length, little-endian. E.g. a 5-byte comment requires a total size of exactly 27.
  constexpr std::size_t kEndRecordSize = 22;
  if (size < kEndRecordSize || std::memcmp(data, "PK\x05\x06", 4) != 0) return false;
  auto word = [data](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(data[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(data[at + 1])) << 8;
  };
  return word(8) == 0 && word(10) == 0 && size == kEndRecordSize + word(20);
}

bool IsEmptyArchiveFile(const std::string& path) {
  // Reading one byte past the largest possible empty archive means a longer file fails the
  // exact-size test instead of being cut down into a match. An unreadable file gives gcount 0 and
  // so false.
  constexpr std::size_t kLargestEmptyArchive = 22 + 0xFFFF;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(kLargestEmptyArchive + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return IsEmptyArchive(bytes.data(), static_cast<std::size_t>(in.gcount()));
}

CString DecodeEntryName(const std::string& raw, bool utf8) {
  return CString(utf8 ? text::Utf16FromUtf8(raw) : text::Utf16FromAnsi(raw));
}

void DescribeEntry(const unz_file_info64& raw, const std::string& rawName, ZipEntryInfo& info) {
  info.name = DecodeEntryName(rawName, (raw.flag & kUtf8NameFlag) != 0);
  // Only the low byte of the external attributes, the MS-DOS attributes, is kept.
  info.attributes = static_cast<std::uint32_t>(raw.external_fa & 0xFF);
  info.uncompressedSize = raw.uncompressed_size;
  info.compressedSize = raw.compressed_size;
  info.isEncrypted = (raw.flag & kEncryptedFlag) != 0;
  // A mode of zero for entries not made on Unix makes the symlink, executable and directory tests
  // all false.
  std::uint32_t unixMode = (raw.version >> 8) == kMadeOnUnix ? static_cast<std::uint32_t>(raw.external_fa >> 16) : 0;
  info.isSymlink = S_ISLNK(unixMode);
  info.isExecutable = S_ISREG(unixMode) && (unixMode & 0111) != 0;
  bool endsWithSeparator = !rawName.empty() && (rawName.back() == '/' || rawName.back() == '\\');
  // Any of three signs makes a folder: the DOS folder bit, a Unix directory mode, or a name ending
  // in '/' or '\'.
  info.isFolder = (info.attributes & ZipReader::kFolderAttribute) != 0 || S_ISDIR(unixMode) || endsWithSeparator;
}

}  // namespace

struct ZipReader::State {
  unzFile file = nullptr;
  // -1 while closed, or when minizip could not report the global info.
  long long count = -1;
  long long current = -1;  // index of the current entry, -1 before the first
  bool empty = false;      // an archive without entries, open without minizip
  // Kept in State rather than on OpenMemory's stack, because the callbacks hold pointers to this
  // block and to memoryFunctions for as long as the archive is open.
  ZipMemoryBlock memory;
  zlib_filefunc64_def memoryFunctions{};
};

ZipReader::ZipReader() : m_state(std::make_unique<State>()) {}

ZipReader::~ZipReader() { Close(); }

bool ZipReader::IsOpen() const { return m_state->file != nullptr || m_state->empty; }

static long long CountEntries(unzFile file) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(file, &global) != UNZ_OK) return -1;
  return static_cast<long long>(global.number_entry);
}

bool ZipReader::OpenFile(const CString& path) {
  Close();
  std::string utf8 = text::Utf8FromCString(path);
  // A path that converts to an empty string opens nothing.
  if (utf8.empty()) return false;
  m_state->file = unzOpen64(utf8.c_str());
  // minizip is tried first. Only when it refuses is the file checked for being an empty archive,
  // which then counts as open with no handle and a count of 0.
  if (m_state->file) {
    m_state->count = CountEntries(m_state->file);
  } else if (IsEmptyArchiveFile(utf8)) {
    m_state->empty = true;
    m_state->count = 0;
  }
  return IsOpen();
}

bool ZipReader::OpenMemory(const void* data, std::size_t size) {
  Close();
  if (!data) return false;
  m_state->memory = ZipMemoryBlock{static_cast<const char*>(data), size};
  FillMemoryFileFunctions(m_state->memoryFunctions, m_state->memory);
  // The name is never read: Open always reads the block passed as opaque.
  m_state->file = unzOpen2_64("memory", &m_state->memoryFunctions);
  if (m_state->file) {
    m_state->count = CountEntries(m_state->file);
  } else if (IsEmptyArchive(m_state->memory.data, size)) {
    m_state->empty = true;
    m_state->count = 0;
  }
  return IsOpen();
}

void ZipReader::Close() {
  if (m_state->file) unzClose(m_state->file);
  m_state->file = nullptr;
  m_state->empty = false;
  m_state->count = -1;
  m_state->current = -1;
}

long long ZipReader::EntryCount() const { return IsOpen() ? m_state->count : -1; }

bool ZipReader::ReadEntry(long long index, ZipEntryInfo& info) {
  // An empty archive has no handle, so it refuses every index; the upper bound also refuses
  // everything when the count is -1.
  if (!m_state->file || index < 0 || index >= m_state->count) return false;
  State& s = *m_state;
  // minizip only steps forward, so the first call or a backward index rewinds to entry 0. E.g.
  // with current at 5, index 3 rewinds and then steps 3 times, while index 7 steps twice from 5.
  if (s.current < 0 || index < s.current) {
    if (unzGoToFirstFile(s.file) != UNZ_OK) return false;
    s.current = 0;
  }
  while (s.current < index) {
    if (unzGoToNextFile(s.file) != UNZ_OK) return false;
    ++s.current;
  }
  unz_file_info64 raw{};
  std::vector<char> name(kMaxNameLength + 1);
  if (unzGetCurrentFileInfo64(s.file, &raw, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    return false;
  }
  // The name is cut to the length the header declares, never beyond the buffer.
  DescribeEntry(raw, std::string(name.data(), std::min<std::size_t>(raw.size_filename, kMaxNameLength)), info);
  return true;
}

bool ZipReader::ExtractCurrent(const ChunkSink& sink, std::size_t chunkSize) {
  if (!m_state->file || m_state->current < 0) return false;
  unzFile file = m_state->file;
  unz_file_info64 raw{};
  // The header is read again for its flags and its declared size, which the check at the end
  // needs.
  if (unzGetCurrentFileInfo64(file, &raw, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // Encrypted entries are refused before opening, since no password is ever passed.
  if (raw.flag & kEncryptedFlag) return false;
  if (unzOpenCurrentFile(file) != UNZ_OK) return false;
  std::vector<char> buffer(chunkSize);
  bool ok = true;
  ZPOS64_T total = 0;
  for (;;) {
    int read = unzReadCurrentFile(file, buffer.data(), static_cast<unsigned>(buffer.size()));
    // A zero count marks the end of the entry's data; a negative one is a minizip error.
    if (read == 0) break;
    // A sink that returns false stops the loop at once, but the entry is still closed below, so
    // later entries can be read.
    if (read < 0 || !sink(buffer.data(), static_cast<std::size_t>(read))) {
      ok = false;
      break;
    }
    total += static_cast<ZPOS64_T>(read);
  }
  // Closing checks the CRC, but only when the declared size was reached:
  // an entry that ends early is caught by its size.
  int closed = unzCloseCurrentFile(file);
  return ok && closed == UNZ_OK && total == raw.uncompressed_size;
}
