/*
 * Adds the "Webvane " prefix, turns characters that break lines into '?' and hands the UTF-16 code
 * units straight to the host's log.
 */
#include "browser/common/BrowserLog.h"

#include "browser/common/TheHost.h"

namespace webvane {

void LogLine(const QString& line) {
  QString text = QStringLiteral("Webvane ") + line;
  for (QChar& c : text) {
    // U+2028 and U+2029 break lines too, but Qt classes them as separators, not as controls.
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = u'?';
    }
  }
  Host().Log(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

}  // namespace webvane
