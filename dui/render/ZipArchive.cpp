#include "dui/render/ZipArchive.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using MemoryFile = ZipMemoryCursor;

voidpf Open(voidpf opaque, const void*, int) {
  auto* file = static_cast<MemoryFile*>(opaque);
  file->position = 0;
  return file;
}

uLong Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* file = static_cast<MemoryFile*>(stream);
  std::size_t left = file->bytes->size() - std::min(file->position, file->bytes->size());
  std::size_t count = std::min<std::size_t>(size, left);
  std::memcpy(buffer, file->bytes->data() + file->position, count);
  file->position += count;
  return static_cast<uLong>(count);
}

uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }

long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* file = static_cast<MemoryFile*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = file->bytes->size(); break;
    default: base = 0; break;
  }
  if (base + offset > file->bytes->size()) return -1;
  file->position = static_cast<std::size_t>(base + offset);
  return 0;
}

int Close(voidpf, voidpf) { return 0; }
int Error(voidpf, voidpf) { return 0; }

std::string FoldName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

}  // namespace

ZipArchive::ZipArchive(const std::string& bytes) : m_cursor{&bytes, 0} {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = Open;
  functions.zread_file = Read;
  functions.zwrite_file = Write;
  functions.ztell64_file = Tell;
  functions.zseek64_file = Seek;
  functions.zclose_file = Close;
  functions.zerror_file = Error;
  functions.opaque = &m_cursor;
  m_zip = unzOpen2_64("memory", &functions);
}

ZipArchive::~ZipArchive() {
  if (m_zip != nullptr) unzClose(m_zip);
}

std::optional<std::string> ZipArchive::ReadEntry(const std::string& name) {
  if (m_zip == nullptr) return std::nullopt;
  std::string wanted = FoldName(name);
  for (int status = unzGoToFirstFile(m_zip); status == UNZ_OK; status = unzGoToNextFile(m_zip)) {
    unz_file_info64 info{};
    char entryName[1024];
    if (unzGetCurrentFileInfo64(m_zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return std::nullopt;
    }
    if (FoldName(entryName) != wanted) continue;
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) return std::nullopt;
    std::string content;
    char buffer[16384];
    int got = 0;
    while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) content.append(buffer, got);
    bool intact = unzCloseCurrentFile(m_zip) == UNZ_OK && got == 0;
    if (!intact) return std::nullopt;
    return content;
  }
  return std::nullopt;
}
