#include "browser/bridge/OwnPages.h"

#include <QDir>
#include <QFileInfo>

#include "browser/common/TheHost.h"

namespace webvane {

namespace {

// The path with symbolic links resolved when it exists, otherwise with "."
// and ".." folded away.
QString ResolvedPath(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

}  // namespace

QString OwnHtmlFolder() {
  const std::u16string program = Host().ProgramFolder();
  // Without the program's folder no page is the program's own.
  if (program.empty()) return QString();
  return QString::fromUtf16(program.data(), static_cast<qsizetype>(program.size())) + QStringLiteral("/Html");
}

bool IsOwnPageUrl(const QUrl& url, const QString& htmlFolder) {
  if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return false;
  const QString file = url.toLocalFile();
  if (file.isEmpty() || htmlFolder.isEmpty()) return false;
  const QString folder = ResolvedPath(htmlFolder);
  const QString page = ResolvedPath(file);
  return page.startsWith(folder + u'/') && page.size() > folder.size() + 1;
}

}  // namespace webvane
