#include "uninstaller/engine/InstallPathCheck.h"

bool IsRemovableInstallPath(const CString& path, const CString& projectName) {
  CString rest = path;
  if (rest.GetLength() > 1 && rest[rest.GetLength() - 1] == u'/') rest = rest.Left(rest.GetLength() - 1);
  if (rest.GetLength() < 2 || rest[0] != u'/' || projectName.IsEmpty()) return false;
  CString lastPart;
  int start = 1;
  while (start <= rest.GetLength()) {
    int slash = rest.Find(u'/', start);
    if (slash < 0) slash = rest.GetLength();
    CString part = rest.Mid(start, slash - start);
    if (part.IsEmpty() || part == u"." || part == u"..") return false;
    lastPart = part;
    start = slash + 1;
  }
  return lastPart.CompareNoCase(projectName) == 0;
}
