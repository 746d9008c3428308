#include "client/webpage/PackageFiles.h"

#include "client/session/SessionPaths.h"
#include "client/webpage/FileInUse.h"
#include "foundation/util/FolderCopy.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

#include <iterator>
#include <string>

CString PackageNameOfUrl(const CString& url) {
  int lastSeparator = -1;
  for (int i = 0; i < url.GetLength(); ++i) {
    if (url[i] == u'/' || url[i] == u'\\') lastSeparator = i;
  }
  const CString name = url.Mid(lastSeparator + 1);
  // IsSafeNamePart refuses control characters, the zero included.
  if (name.IsEmpty() || name == u"." || !IsSafeNamePart(name)) return CString();
  return name;
}

CString JoinPath(const CString& folder, const CString& name) {
  CString joined = folder;
  while (!joined.IsEmpty() && joined[joined.GetLength() - 1] == u'/') joined.Delete(joined.GetLength() - 1);
  return joined + u"/" + name;
}

CString DownloadFileOf(const CString& packageFile) { return packageFile + u".temp"; }

bool FileHasContent(const CString& path) {
  file::FileStatus status;
  return file::GetStatus(text::Utf8FromUtf16(path.Str()), status) && status.kind == file::EntryKind::File &&
         status.size > 0;
}

bool RenameFinishedDownload(const CString& downloadFile, const CString& packageFile) {
  if (IsFileOpenByAnyProcess(downloadFile)) return false;
  return ReplaceFile(downloadFile, packageFile);
}

namespace {

int HexDigit(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') return ch - u'0';
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
  return -1;
}

// "%XX" sequences become their bytes; the bytes are read as UTF-8.
CString PercentDecode(const CString& encoded) {
  std::string bytes;
  for (int i = 0; i < encoded.GetLength(); ++i) {
    const char16_t ch = encoded[i];
    if (ch == u'%' && i + 2 < encoded.GetLength() && HexDigit(encoded[i + 1]) >= 0 &&
        HexDigit(encoded[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(encoded[i + 1]) * 16 + HexDigit(encoded[i + 2]));
      i += 2;
    } else {
      bytes += text::Utf8FromUtf16(std::u16string(1, ch));
    }
  }
  return CString(text::Utf16FromUtf8(bytes));
}

}  // namespace

CString PackageNameOfPackageUrl(const CString& packageUrl) {
  static const char16_t kQueryName[] = u"filename=";
  int found = -1;
  for (int at = packageUrl.Find(kQueryName); at >= 0; at = packageUrl.Find(kQueryName, at + 1)) found = at;
  if (found < 0) return PackageNameOfUrl(packageUrl);
  return PackageNameOfUrl(PercentDecode(packageUrl.Mid(found + static_cast<int>(std::size(kQueryName)) - 1)));
}
