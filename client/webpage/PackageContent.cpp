/*
 * Makes a package's content usable under the student data folder: it accepts the archive, reuses
 * an earlier unpack made from the same digest, and otherwise unpacks again, subject to the retry
 * pause and a disk-space check. Each outcome is reported to the shared PackageRetry.
 */
#include "client/webpage/PackageContent.h"

#include "client/webpage/PackageAcceptance.h"
#include "client/webpage/PackageDigest.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PackageRetry.h"
#include "client/webpage/PackageUnpack.h"
#include "foundation/log/CLogFile.h"
#include "foundation/zip/ZipExtract.h"

#include <string>

bool LocateOrUnpack(sWorkPackage& package, const CString& packageFile, const CString& md5, const CString& baseFolder,
                    CString& contentFolder) {
  PackageRetry& retry = ThePackageRetry();
  const CString root = GetZipRootFolderName(packageFile);
  contentFolder = JoinPath(baseFolder, root);
  // contentFolder is set even on failure, so the caller can log it.
  if (contentFolder.IsEmpty() || !AcceptPackage(packageFile, md5)) return false;
  const std::string digest = PackageMd5Hex(packageFile);
  if (IsUnpackedFrom(baseFolder, root, digest) && package.Locate(contentFolder)) {
    retry.Succeeded();
    return true;
  }
  const PackageRetry::Clock::time_point now = PackageRetry::Clock::now();
  // While the pause after a failure lasts, false is returned without touching the disk.
  if (!retry.MayTry(now)) return false;
  if (!PackageFitsOnDisk(packageFile, baseFolder)) {
    TheLogFile().WriteLine(u"磁盘空间不足，资源包不解压:" + packageFile);
    retry.Failed(PackageFault::NoRoom, now);
    return false;
  }
  if (!UnpackVerifiedPackage(packageFile, digest, baseFolder) || !package.Locate(contentFolder)) {
    retry.Failed(PackageFault::UnpackFailed, now);
    return false;
  }
  retry.Succeeded();
  return true;
}
