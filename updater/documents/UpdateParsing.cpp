/*
 * Reads the version description and the file list with CXmlDoc, reads decimal numbers the way
 * wcstol does, and compares versions part by part. ParseVersionDescription has to Rewind before
 * each top-level element it looks for, because each NextChildElement search moves the document's
 * position forward. Versions become four integers and are compared lexicographically, which ranks
 * the installed version against both the newest and the lowest supported version.
 */
#include "updater/documents/UpdateParsing.h"

#include <array>
#include <climits>

#include "updater/xml/CXmlDoc.h"

namespace {

using VersionParts = std::array<int, 4>;

// "%d.%d.%d.%d": parts that do not read stay 0, and reading stops there.
VersionParts ReadVersion(const CString& text) {
  // For example, "1.2.3" gives {1,2,3,0}, and "1.x.3" gives {1,0,0,0} because reading stops at the
  // first part without digits.
  VersionParts parts{};
  std::u16string_view rest(text.Str());
  for (std::size_t index = 0; index < parts.size(); ++index) {
    if (index > 0) {
      if (rest.empty() || rest[0] != u'.') break;
      rest.remove_prefix(1);
    }
    std::size_t at = 0;
    while (at < rest.size() && (rest[at] == u' ' || rest[at] == u'\t' || rest[at] == u'\n' || rest[at] == u'\r')) {
      ++at;
    }
    // A sign is accepted before the digits of each part, so "1.-2" gives {1,-2,0,0}.
    std::size_t signEnd = at + (at < rest.size() && (rest[at] == u'+' || rest[at] == u'-') ? 1 : 0);
    std::size_t digitsEnd = signEnd;
    while (digitsEnd < rest.size() && rest[digitsEnd] >= u'0' && rest[digitsEnd] <= u'9') ++digitsEnd;
    if (digitsEnd == signEnd) break;
    // The substring starts at `rest`'s beginning and includes the skipped blanks and the sign,
    // which ReadDecimal skips and reads again itself.
    parts[index] = ReadDecimal(CString(rest.substr(0, digitsEnd)));
    rest.remove_prefix(digitsEnd);
  }
  return parts;
}

void ReadHeader(CXmlDoc& doc, UpdateInfo& info) {
  info.version = doc.GetChildAttribute(u"Version");
  info.lowestVersion = doc.GetChildAttribute(u"LowestVersion");
  info.updateType = doc.GetChildAttribute(u"UpdateType");
}

void ReadEndHandle(CXmlDoc& doc, UpdateInfo& info) {
  // Describe entries were read inside UpdateDescribeList, so the search for EndHandle starts over
  // from the root.
  doc.Rewind();
  // EndHandle is optional: without it the description still parses with no operations.
  if (!doc.NextChildElement(u"EndHandle")) return;
  doc.EnterElement();
  while (doc.NextChildElement(u"Operate")) {
    info.endOperations.push_back({doc.GetChildAttribute(u"Cmd"), doc.GetChildAttribute(u"Param1"),
                                  doc.GetChildAttribute(u"Param2"), doc.GetChildAttribute(u"Param3")});
  }
}

}  // namespace

int ReadDecimal(const CString& text) {
  std::u16string_view s(text.Str());
  std::size_t at = 0;
  while (at < s.size() && (s[at] == u' ' || (s[at] >= u'\t' && s[at] <= u'\r'))) ++at;
  bool negative = false;
  if (at < s.size() && (s[at] == u'+' || s[at] == u'-')) negative = s[at++] == u'-';
  long long value = 0;
  for (; at < s.size() && s[at] >= u'0' && s[at] <= u'9'; ++at) {
    value = value * 10 + (s[at] - u'0');
    // Capping at INT_MAX + 1 keeps the value from overflowing and still lets "-2147483648" come
    // out as INT_MIN exactly. For example, "99999999999" gives INT_MAX and "-99999999999" gives
    // INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int ParseVersionDescription(const CString& text, UpdateInfo& info) {
  CXmlDoc doc;
  doc.SetDoc(text);
  if (!doc.Parse()) return 0;
  if (!doc.NextChildElement(u"Header")) return 0;
  ReadHeader(doc, info);
  doc.Rewind();
  if (!doc.NextChildElement(u"SetupPackURL")) return 0;
  // A missing URL or Size attribute still counts as a parse; Size then reads as 0.
  info.setupPackUrl = doc.GetChildAttribute(u"URL");
  info.setupPackSize = ReadDecimal(doc.GetChildAttribute(u"Size"));
  info.setupPackMd5 = doc.GetChildAttribute(u"MD5");
  doc.Rewind();
  if (!doc.NextChildElement(u"UpdateDescribeList")) return 0;
  doc.EnterElement();
  while (doc.NextChildElement(u"Describe")) info.descriptions.push_back(doc.GetChildAttribute(u"Value"));
  ReadEndHandle(doc, info);
  return 1;
}

int ParseFileListXml(const CString& text, std::vector<UpdateFileInfo>& list) {
  CXmlDoc doc;
  doc.SetDoc(text);
  if (!doc.Parse()) return 0;
  if (!doc.NextElement(u"FileList")) return 0;
  doc.EnterElement();
  while (doc.NextElement(u"File")) {
    UpdateFileInfo entry;
    entry.path = doc.GetAttribute(u"FullPathName");
    entry.md5 = doc.GetAttribute(u"MD5");
    // An entry without MD5 is skipped entirely, even when its path and URL are present.
    if (entry.md5.IsEmpty()) continue;
    entry.downUrl = doc.GetAttribute(u"DownUrl");
    entry.size = ReadDecimal(doc.GetAttribute(u"Size"));
    list.push_back(entry);
  }
  return 1;
}

int CompareVersions(const UpdateInfo& info, const CString& current) {
  if (current.IsEmpty()) return kNoUpdate;
  VersionParts installed = ReadVersion(current);
  // For example, with newest 1.3 and lowest 1.2.5: an installed 1.2 gives forced, 1.2.9 gives
  // optional, and 1.3 gives no update.
  if (installed >= ReadVersion(info.version)) return kNoUpdate;
  return installed < ReadVersion(info.lowestVersion) ? kForcedUpdate : kOptionalUpdate;
}
