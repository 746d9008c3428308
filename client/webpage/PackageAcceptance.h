#pragma once

// Whether a downloaded work package may be used (reported as downloaded,
// unpacked): its MD5 must be the one the invigilator machine names, and the
// archive must open with no entry that unpacking would refuse. A refused
// package is deleted (or, when it cannot be, left behind under its name
// while the package takes a fresh one: PackageFiles.h), so that the next
// request downloads it again, and
// reported to the invigilator machine as not downloaded. Any thread.

#include "platform/text/CString.h"

// True when the texts name the same MD5 digest: hexadecimal compared without
// regard to case, blanks around them ignored.
bool Md5TextsMatch(const CString& a, const CString& b);

// True when `packageFile` exists with content, matches `expectedMd5` (not
// checked when empty) and is an acceptable archive. Otherwise a present file
// is deleted, the refusal logged, "isDownload" 302 reported and the
// session's package-ready flag cleared.
bool AcceptPackage(const CString& packageFile, const CString& expectedMd5);
