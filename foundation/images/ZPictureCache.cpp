/*
 * Keeps one process-wide map from path text to picture; Find returns a pointer into it or null,
 * and Store replaces any existing entry.
 */
#include "foundation/images/ZPictureCache.h"

ZPictureCache& ZPictureCache::Instance() {
  static ZPictureCache cache;
  return cache;
}

const QImage* ZPictureCache::Find(const CString& path) const {
  auto it = m_pictures.find(path.Str());
  return it == m_pictures.end() ? nullptr : &it->second;
}

bool ZPictureCache::Store(const CString& path, const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  m_pictures[path.Str()] = image;
  return true;
}
