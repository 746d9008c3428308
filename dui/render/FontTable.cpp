/*
 * Builds QFont objects for a window's font table. MakeFont turns a face, a pixel size and style
 * flags into a font with a list of fallback families. FontTable keeps the registered fonts by
 * index, plus a default returned for unknown indices.
 */
#include "dui/render/FontTable.h"

#include <QString>
#include <QStringList>

namespace dui {

QFont MakeFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic) {
  QFont font;
  QString family = QString::fromUtf16(face.GetString(), face.GetLength());
  QStringList families;
  // An empty face adds nothing, leaving only the fallback families.
  if (!family.isEmpty()) families << family;
  // This face also gets its Latin family name as an alias, so it matches on systems that list it
  // only under that name.
  if (family == QStringLiteral("微软雅黑")) families << QStringLiteral("Microsoft YaHei");
  families << QString::fromUtf16(kCjkFallbackFace);
  font.setFamilies(families);
  // A size of 0 or less becomes 12 pixels.
  font.setPixelSize(pixelSize > 0 ? pixelSize : 12);
  font.setBold(bold);
  font.setUnderline(underline);
  font.setItalic(italic);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

}  // namespace dui

FontTable::FontTable() : m_default(dui::MakeFont(u"微软雅黑", 12, false, false, false)) {}

int FontTable::AddFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic) {
  m_fonts.push_back(dui::MakeFont(face, pixelSize, bold, underline, italic));
  // Indices start at 0 in registration order. The table has no removal, so a returned index stays
  // valid.
  return static_cast<int>(m_fonts.size()) - 1;
}

const QFont& FontTable::GetFont(int index) const {
  if (index < 0 || index >= static_cast<int>(m_fonts.size())) return m_default;
  return m_fonts[static_cast<size_t>(index)];
}

void FontTable::SetDefaultFont(const CString& face, int pixelSize, bool bold, bool underline, bool italic) {
  m_default = dui::MakeFont(face, pixelSize, bold, underline, italic);
}
