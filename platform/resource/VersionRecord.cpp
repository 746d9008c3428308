/*
 * Finds the version note in an ELF file and parses its descriptor. ReadVersionRecord checks the
 * identification bytes, reads the section table for the file's class, then walks each bounded note
 * section with FindInNotes until ParseDescriptor gives a record. Every read goes through ReadAt,
 * so a short read ends that step.
 */
#include "platform/resource/VersionRecord.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace resource {
namespace {

constexpr std::uint64_t kMaxNoteSection = 64 * 1024;
constexpr std::uint32_t kMaxSections = 4096;

// Reads exactly `size` bytes at `offset`; false on any shortfall.
bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t size) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    // pread may return fewer bytes; the loop resumes where it stopped, and 0 (end of file) or an
    // error fails.
    ssize_t n = pread(fd, out, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

struct Section {
  std::uint32_t type;
  std::uint64_t offset;
  std::uint64_t size;
};

// The section table of a 32- or 64-bit little-endian ELF file.
template <class Ehdr, class Shdr>
bool ReadSections(int fd, std::vector<Section>& sections) {
  Ehdr header;
  if (!ReadAt(fd, 0, &header, sizeof header)) return false;
  // A wrong entry size, no sections or more than kMaxSections ends the read, bounding the loop and
  // the vector.
  if (header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 || header.e_shnum > kMaxSections) {
    return false;
  }
  for (std::uint32_t i = 0; i < header.e_shnum; ++i) {
    Shdr s;
    if (!ReadAt(fd, header.e_shoff + std::uint64_t{i} * sizeof(Shdr), &s, sizeof s)) return false;
    sections.push_back({s.sh_type, s.sh_offset, s.sh_size});
  }
  return true;
}

// Name and descriptor are padded to 4 bytes: 7 gives 8, 8 stays 8.
std::uint32_t Align4(std::uint32_t n) { return (n + 3u) & ~3u; }

// Next zero-terminated text of `data` from `pos`; false when unterminated.
bool NextText(std::string_view data, std::size_t& pos, std::string& out) {
  std::size_t end = data.find('\0', pos);
  if (end == std::string_view::npos) return false;
  out.assign(data.substr(pos, end - pos));
  pos = end + 1;
  return true;
}

std::optional<VersionRecord> ParseDescriptor(std::string_view desc) {
  if (desc.size() < 4) return std::nullopt;
  VersionRecord record;
  record.language =
      static_cast<std::uint16_t>(static_cast<unsigned char>(desc[0]) | (static_cast<unsigned char>(desc[1]) << 8));
  record.codePage =
      static_cast<std::uint16_t>(static_cast<unsigned char>(desc[2]) | (static_cast<unsigned char>(desc[3]) << 8));
  std::size_t pos = 4;
  std::string key, value;
  // Stops at a zero byte where a key would start, or at an unterminated text; other keys are
  // skipped, a repeated key keeps its last value, and a record is returned even with neither
  // version.
  while (pos < desc.size() && desc[pos] != '\0' && NextText(desc, pos, key) && NextText(desc, pos, value)) {
    if (key == "FileVersion") record.fileVersion = value;
    if (key == "ProductVersion") record.productVersion = value;
  }
  return record;
}

// Walks the notes of one SHT_NOTE section for ours.
std::optional<VersionRecord> FindInNotes(std::string_view notes) {
  const std::string_view wanted(kVersionNoteName, sizeof kVersionNoteName);  // with its zero
  std::size_t pos = 0;
  while (pos + 12 <= notes.size()) {
    std::uint32_t nameSize, descSize, type;
    std::memcpy(&nameSize, notes.data() + pos, 4);
    std::memcpy(&descSize, notes.data() + pos + 4, 4);
    std::memcpy(&type, notes.data() + pos + 8, 4);
    pos += 12;
    // Each size is first bounded by the section size, so the sums below cannot wrap; then name and
    // descriptor must lie inside the section.
    if (nameSize > notes.size() || descSize > notes.size()) return std::nullopt;
    std::size_t nameEnd = pos + Align4(nameSize);
    if (nameEnd > notes.size() || nameEnd + descSize > notes.size()) return std::nullopt;
    std::size_t descEnd = nameEnd + Align4(descSize);
    // The name compares with its terminating zero, so only a name size of 7 matches.
    if (type == kVersionNoteType && notes.substr(pos, nameSize) == wanted) {
      return ParseDescriptor(notes.substr(nameEnd, descSize));
    }
    pos = descEnd;
  }
  return std::nullopt;
}

// Closes a descriptor when it goes out of scope.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::optional<VersionRecord> ReadVersionRecord(const std::string& path) {
  FdGuard file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return std::nullopt;
  unsigned char ident[EI_NIDENT];
  if (!ReadAt(file.fd, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
      ident[EI_DATA] != ELFDATA2LSB) {
    return std::nullopt;
  }
  std::vector<Section> sections;
  bool ok = ident[EI_CLASS] == ELFCLASS64   ? ReadSections<Elf64_Ehdr, Elf64_Shdr>(file.fd, sections)
            : ident[EI_CLASS] == ELFCLASS32 ? ReadSections<Elf32_Ehdr, Elf32_Shdr>(file.fd, sections)
                                            : false;
  if (!ok) return std::nullopt;
  for (const Section& s : sections) {
    // Skips non-note, empty and oversized sections, and a section that cannot be read; the first
    // section holding the note wins.
    if (s.type != SHT_NOTE || s.size == 0 || s.size > kMaxNoteSection) continue;
    std::string notes(static_cast<std::size_t>(s.size), '\0');
    if (!ReadAt(file.fd, s.offset, notes.data(), notes.size())) continue;
    if (auto record = FindInNotes(notes)) return record;
  }
  return std::nullopt;
}

}  // namespace resource
