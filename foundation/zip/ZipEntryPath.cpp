/*
 * Rebuilds an archive entry name part by part, rejects it at the first unsafe character or part,
 * and joins the accepted parts with '/'.
 */
#include "foundation/zip/ZipEntryPath.h"

bool MakeSafeRelativePath(const CString& entryName, CString& relative) {
  relative.Empty();
  const std::u16string& name = entryName.Str();
  if (!name.empty() && (name.front() == u'/' || name.front() == u'\\')) return false;
  std::u16string result;
  std::u16string part;
  // Runs at each separator and once more at the end, so the last part is checked too. For example
  // "a\./b//c" becomes "a/b/c", and "x/../y" fails.
  auto finishPart = [&]() -> bool {
    if (part == u"..") return false;
    if (!part.empty() && part != u".") {
      if (!result.empty()) result.push_back(u'/');
      result += part;
    }
    part.clear();
    return true;
  };
  for (char16_t ch : name) {
    if (ch == u':' || ch < 0x20 || ch == 0x7F) return false;
    if (ch == u'/' || ch == u'\\') {
      if (!finishPart()) return false;
    } else {
      part.push_back(ch);
    }
  }
  if (!finishPart()) return false;
  relative = CString(std::move(result));
  return true;
}
