#pragma once

// Where the skin's pictures come from: a folder (the resource path) or a ZIP
// archive held in memory. Decoded pictures are cached by name; only
// successful loads are kept, so a picture that appears later is found then.
// Process-wide; GUI thread.

#include <QImage>

#include <map>
#include <optional>
#include <string>

#include "platform/text/CString.h"

class SkinResources {
 public:
  static SkinResources& Instance();

  // The folder that relative names are read from ("" = the working folder).
  void SetResourcePath(const CString& path);
  const CString& GetResourcePath() const { return m_resourcePath; }

  // Reads names from this ZIP archive (copied) instead of the folder; an
  // empty archive switches back to the folder. False when the bytes are not
  // a readable archive (the folder stays in use).
  bool SetResourceZip(const void* data, unsigned size);
  bool HasResourceZip() const { return !m_zip.empty(); }

  // The bytes of a named resource: from the archive when one is set,
  // otherwise from the folder; an absolute name is read as it is. Windows
  // separators in names are accepted.
  std::optional<std::string> Read(const CString& name) const;

  // The decoded picture of a name; a null image when it cannot be read.
  QImage Image(const CString& name);
  void FlushImages() { m_images.clear(); }

 private:
  CString m_resourcePath;
  std::string m_zip;
  std::map<std::u16string, QImage> m_images;
};

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// The name with every backslash turned into a slash.
CString NormaliseSeparators(const CString& name);
