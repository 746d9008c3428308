/*
 * Serves skin resource bytes and decoded pictures from one process-wide instance. Read takes bytes
 * from the in-memory ZIP when one is set and from the folder otherwise. Image builds on Read and
 * caches each decoded picture by the name it was asked for. Changing the folder or the archive
 * empties that cache, so a picture decoded from the old source is never returned for the new one.
 */
#include "dui/render/SkinResources.h"

#include "dui/render/ZipArchive.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

SkinResources& SkinResources::Instance() {
  static SkinResources resources;
  return resources;
}

CString NormaliseSeparators(const CString& name) {
  CString result = name;
  result.Replace(u'\\', u'/');
  return result;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::string bytes;
  if (!file::ReadWholeFile(path, bytes)) return std::nullopt;
  return bytes;
}

void SkinResources::SetResourcePath(const CString& path) {
  m_resourcePath = NormaliseSeparators(path);
  // A trailing slash is added so that a relative name can be appended directly: "skin" and "a.png"
  // read "skin/a.png". An empty path stays empty, so names are then read relative to the working
  // folder.
  if (!m_resourcePath.IsEmpty() && m_resourcePath[m_resourcePath.GetLength() - 1] != u'/') m_resourcePath += u'/';
  m_images.clear();
}

bool SkinResources::SetResourceZip(const void* data, unsigned size) {
  // The cache is emptied even when the new bytes turn out unreadable and the earlier source stays
  // in use.
  m_images.clear();
  if (data == nullptr || size == 0) {
    m_zip.clear();
    return true;
  }
  std::string bytes(static_cast<const char*>(data), size);
  // The check runs on a temporary reader. Later readers are built over m_zip, which outlives them
  // as ZipArchive requires.
  if (!ZipArchive(bytes).IsValid()) return false;
  m_zip = std::move(bytes);
  return true;
}

std::optional<std::string> SkinResources::Read(const CString& name) const {
  CString normalised = NormaliseSeparators(name);
  if (normalised.IsEmpty()) return std::nullopt;
  if (!m_zip.empty()) {
    CString entry = normalised;
    while (entry.GetLength() > 0 && entry[0] == u'/') entry = entry.Mid(1);
    return ZipArchive(m_zip).ReadEntry(text::Utf8FromCString(entry));
  }
  std::string path = text::Utf8FromCString(normalised);
  if (normalised[0] != u'/') path = text::Utf8FromCString(m_resourcePath) + path;
  return ReadFileBytes(path);
}

QImage SkinResources::Image(const CString& name) {
  auto found = m_images.find(name.Str());
  if (found != m_images.end()) return found->second;
  auto bytes = Read(name);
  if (!bytes) return QImage();
  // A failed decode returns the null image without caching it, so a later call reads and tries
  // again.
  QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
  if (image.isNull()) return image;
  // The conversion is done once at load, so every later use of the cached picture gets the
  // premultiplied format.
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  m_images.emplace(name.Str(), image);
  return image;
}
