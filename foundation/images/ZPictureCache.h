#pragma once

// The process-wide cache of pictures drawn by ZControlUI: path -> the
// picture as first rendered (on white, at the size of the control that first
// drew it). Only a successful rendering at a positive size is kept, so a
// picture that was missing or drawn into an empty control is tried again.
// GUI thread.

#include <QImage>

#include <map>
#include <string>

#include "platform/text/CString.h"

class ZPictureCache {
 public:
  static ZPictureCache& Instance();

  const QImage* Find(const CString& path) const;
  // Refuses a null or empty image; returns whether it was stored.
  bool Store(const CString& path, const QImage& image);
  std::size_t Size() const { return m_pictures.size(); }
  void Clear() { m_pictures.clear(); }

 private:
  std::map<std::u16string, QImage> m_pictures;
};
