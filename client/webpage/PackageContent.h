#pragma once

// The content of a work package, unpacked under the student data folder.

#include "client/package/sWorkPackage.h"
#include "platform/text/CString.h"

// Finds the package content in the folder named like the archive's top
// folder under `baseFolder` (`contentFolder` becomes that folder). The
// package must be accepted (PackageAcceptance.h) and the content unpacked
// from this very archive (PackageUnpack.h); otherwise the archive is
// unpacked there afresh first, once its pause after a failure is over
// (PackageRetry.h) and once the disk has room for it. The caller holds the
// package lock.
bool LocateOrUnpack(sWorkPackage& package, const CString& packageFile, const CString& md5, const CString& baseFolder,
                    CString& contentFolder);
