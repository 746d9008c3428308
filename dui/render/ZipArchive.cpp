/*
 * Reads entries of an in-memory ZIP through ZipReader by a name that ignores case and separator.
 * ReadEntry walks the entries in order and extracts the first file entry whose folded name equals
 * the folded request.
 */
#include "dui/render/ZipArchive.h"

#include <algorithm>
#include <cctype>

#include "platform/text/TextCodec.h"

namespace {

std::string FoldName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  // Folding works byte by byte on the UTF-8 text, so with the default C locale only ASCII letters
  // change case.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

}  // namespace

ZipArchive::ZipArchive(const std::string& bytes) { m_reader.OpenMemory(bytes.data(), bytes.size()); }

std::optional<std::string> ZipArchive::ReadEntry(const std::string& name) {
  if (!m_reader.IsOpen()) return std::nullopt;
  std::string wanted = FoldName(name);
  long long count = m_reader.EntryCount();
  for (long long i = 0; i < count; ++i) {
    ZipEntryInfo info;
    // An entry header that cannot be read ends the search with nothing; it is not skipped.
    if (!m_reader.ReadEntry(i, info)) return std::nullopt;
    if (info.isFolder || FoldName(text::Utf8FromCString(info.name)) != wanted) continue;
    std::string content;
    // Each chunk handed to the callback is appended. If extraction reports failure, nothing is
    // returned instead of partial bytes.
    bool intact = m_reader.ExtractCurrent([&content](const char* data, std::size_t size) {
      content.append(data, size);
      return true;
    });
    if (!intact) return std::nullopt;
    return content;
  }
  return std::nullopt;
}
