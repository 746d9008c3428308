/*
 * Finds the documents folder Qt reports and falls back to a folder under home when it is empty or
 * is not a directory. Both results are cleaned with QDir::cleanPath, so the cache suffix joins
 * with exactly one slash.
 */
#include "browser/engine/DocumentFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "browser/common/QtText.h"

namespace webvane {

CString GetDocumentFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return FromQString(QDir::cleanPath(documents));
  return FromQString(QDir::cleanPath(QDir::homePath() + QStringLiteral("/CorvaneDocument")));
}

CString GetCacheFolder() { return GetDocumentFolder() + u"/localecache"; }

}  // namespace webvane
