/*
 * Refuses a network-given name that is empty, absolute, holds a colon, or has a ".." part between
 * either separator.
 */
#include "client/package/PackageName.h"

bool IsNameInsidePackage(const CString& name) {
  if (name.IsEmpty() || name[0] == u'/' || name[0] == u'\\') return false;
  if (name.Find(u':') >= 0) return false;
  int start = 0;
  while (start >= 0) {
    const CString part = name.Tokenize(u"/\\", start);
    if (start >= 0 && part == u"..") return false;
  }
  return true;
}
