/*
 * Checks a downloaded package before use: first its MD5 against the expected digest, then its
 * archive entries. Either failure goes through Refuse, which removes or sets aside the file,
 * reports 302, clears the ready flag and records one failure for the retry pause.
 */
#include "client/webpage/PackageAcceptance.h"

#include "client/proxy/ZProxyProtocol.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageDigest.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PackageRetry.h"
#include "client/webpage/PageJson.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/log/CLogFile.h"
#include "foundation/zip/ZipExtract.h"
#include "platform/text/TextCodec.h"

namespace {

// "isDownload": the package is not there.
constexpr int kPackageMissing = 302;

void Refuse(const CString& packageFile, const CString& why) {
  // Gone, or, when it cannot go, never met again in this run.
  RemoveOrLeaveBehind(packageFile);
  TheLogFile().WriteLine(why + packageFile);
  ZProxyProtocol::GetInstance()->UpdateIsDownload(kPackageMissing);
  TheUser().SetPackageReadyFlag(0);
  // Deleted, it is refused only once: one failure of the package.
  ThePackageRetry().Failed(PackageFault::Refused, PackageRetry::Clock::now());
}

}  // namespace

bool Md5TextsMatch(const CString& a, const CString& b) {
  CString left = a;
  CString right = b;
  // For example, " 9E10 " and "9e10" match after trimming and case folding.
  left.Trim();
  right.Trim();
  return left.CompareNoCase(right) == 0;
}

bool AcceptPackage(const CString& packageFile, const CString& expectedMd5) {
  // A missing or empty file returns false without Refuse, so nothing is deleted or reported.
  if (!FileHasContent(packageFile)) return false;
  if (!expectedMd5.IsEmpty()) {
    const CString actual = text::CStringFromUtf8(PackageMd5Hex(packageFile));
    TheLogFile().WriteLine(u"EXE-MD5比较:接口MD5|" + expectedMd5 + u"|  本机MD5|" + actual);
    if (!Md5TextsMatch(actual, expectedMd5)) {
      Refuse(packageFile, u"EXE-MD5比较不相符，删除:");
      return false;
    }
  }
  // The archive is checked even when the digest matched.
  if (!IsZipArchiveAcceptable(packageFile)) {
    Refuse(packageFile, u"资源包无法使用，删除:");
    return false;
  }
  return true;
}
