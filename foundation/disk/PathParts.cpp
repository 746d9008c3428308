/*
 * Splits a path at its last '/' or '\', whichever comes later, with -1 meaning there is none.
 */
#include "foundation/disk/PathParts.h"

#include <algorithm>

namespace {

int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }

}  // namespace

CString GetFileNamePart(const CString& path) {
  int slash = LastSeparator(path);
  return slash < 0 ? CString() : path.Mid(slash + 1);
}

CString GetFileExtension(const CString& path) {
  int dot = path.ReverseFind(u'.');
  return dot > LastSeparator(path) ? path.Mid(dot + 1) : CString();
}

CString GetFolderPart(const CString& path) {
  int slash = LastSeparator(path);
  // "/a" gives an empty folder part, since its separator sits at index 0.
  return slash < 0 ? CString() : path.Left(slash);
}
