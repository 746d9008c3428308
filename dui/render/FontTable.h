#pragma once

// A window's fonts, referred to by their index in the order of registration.
// Sizes are in pixels. The face "微软雅黑" (and any face the machine lacks)
// falls back to a CJK face, so Chinese text never shows as boxes.

#include <QFont>

#include <vector>

#include "platform/text/CString.h"

namespace dui {

inline constexpr const char16_t* kCjkFallbackFace = u"Noto Sans CJK SC";

QFont MakeFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic);

}  // namespace dui

class FontTable {
 public:
  FontTable();

  // Returns the new font's index.
  int AddFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic);
  // The font at `index`; the default font for -1 or an index not registered.
  const QFont& GetFont(int index) const;
  const QFont& GetDefaultFont() const { return m_default; }
  void SetDefaultFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic);
  int GetCount() const { return static_cast<int>(m_fonts.size()); }

 private:
  QFont m_default;
  std::vector<QFont> m_fonts;
};
