#include "browser/common/BrowserLog.h"

#include "browser/common/QtText.h"
#include "foundation/log/CLogFile.h"

namespace webvane {

void LogLine(const QString& line) {
  QString text = QStringLiteral("Webvane ") + line;
  for (QChar& c : text) {
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = u'?';
    }
  }
  TheLogFile().WriteLine(FromQString(text));
}

}  // namespace webvane
