#include "browser/bridge/OwnPages.h"

#include <QDir>
#include <QFileInfo>

#include "browser/common/TheHost.h"

namespace webvane {

namespace {

// A page that makes frames of ever new addresses cannot grow the verdicts
// without end: past this many they start again.
constexpr qsizetype kMostVerdicts = 64;

// The path with symbolic links resolved when it exists, otherwise with "."
// and ".." folded away.
QString ResolvedPath(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

bool IsInside(const QUrl& url, const QString& resolvedFolder) {
  if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return false;
  const QString file = url.toLocalFile();
  if (file.isEmpty() || resolvedFolder.isEmpty()) return false;
  const QString page = ResolvedPath(file);
  return page.startsWith(resolvedFolder + u'/') && page.size() > resolvedFolder.size() + 1;
}

}  // namespace

QString OwnHtmlFolder() {
  const std::u16string program = Host().ProgramFolder();
  // Without the program's folder no page is the program's own.
  if (program.empty()) return QString();
  return QString::fromUtf16(program.data(), static_cast<qsizetype>(program.size())) + QStringLiteral("/Html");
}

bool IsOwnPageUrl(const QUrl& url, const QString& htmlFolder) { return OwnPageCheck(htmlFolder).IsOwnPage(url); }

OwnPageCheck::OwnPageCheck(const QString& htmlFolder) : m_folder(htmlFolder) {}

bool OwnPageCheck::IsOwnPage(const QUrl& url) {
  if (const auto known = m_verdicts.constFind(url); known != m_verdicts.cend()) return *known;
  // Resolved at the first message rather than at construction: a folder
  // that does not exist yet has no links to resolve, and is tried again.
  if (m_resolvedFolder.isEmpty() && !m_folder.isEmpty()) {
    const QString canonical = QFileInfo(m_folder).canonicalFilePath();
    if (canonical.isEmpty()) return IsInside(url, QDir::cleanPath(m_folder));
    m_resolvedFolder = canonical;
  }
  const bool own = IsInside(url, m_resolvedFolder);
  if (m_verdicts.size() >= kMostVerdicts) m_verdicts.clear();
  m_verdicts.insert(url, own);
  return own;
}

}  // namespace webvane
