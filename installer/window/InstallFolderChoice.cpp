/*
 * Supplies the fixed default install location, the Qt folder dialog used by the settings page, and
 * the blank check that chosen paths go through.
 */
#include "installer/window/InstallFolderChoice.h"

#include <QFileDialog>

namespace installer {

CString GetDefaultInstallFolder() { return u"/opt"; }

CString DefaultInstallPath() { return GetDefaultInstallFolder() + u"/lumo"; }

CString BrowseForFolder(const CString& title) {
  QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromUtf16(title.GetString(), title.GetLength()));
  return CString(chosen.toStdU16String());
}

bool HasBlankAfterFirst(const CString& path) {
  // Starting at index 1 lets a leading blank pass: " ab" gives false, while " a b" gives true.
  for (int i = 1; i < path.GetLength(); ++i) {
    if (path[i] == u' ') return true;
  }
  return false;
}

}  // namespace installer
