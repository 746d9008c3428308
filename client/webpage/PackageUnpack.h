#pragma once

// Unpacking an accepted work package under the student data folder. The
// package's folder appears there only whole: a kill in the middle of the
// unpacking must not leave a half package that passes for a whole one on
// the next start. Unpacked content is used only when it came from an archive
// whose MD5 matched: the archive's digest is kept beside the package folder
// once the folder is whole (".<package folder>.md5" in the base folder), and
// content without it, or with another, is unpacked again.

#include "platform/text/CString.h"

#include <string>

// Unpacks `packageFile` into a staging folder inside `baseFolder`, then
// moves its top-level entries into `baseFolder`, the package's top folder
// last. A staging folder that an earlier run left behind is removed first.
// A package folder that is already there (the caller found it incomplete)
// is filled in where it stands; a folder that cannot be created is named in
// the log. True when the unpacking ran to its end.
bool UnpackPackageWhole(const CString& packageFile, const CString& baseFolder);

// True when the package folder `root` in `baseFolder` was unpacked whole
// from an archive whose MD5 is `md5Hex` (32 lower-case hexadecimal digits).
bool IsUnpackedFrom(const CString& baseFolder, const CString& root, const std::string& md5Hex);

// Unpacks the accepted `packageFile`, whose MD5 is `md5Hex`, into
// `baseFolder` afresh: the digest and whatever package folder of its name
// was there go first, the digest is written once the folder is whole. True
// when the unpacking ran to its end.
bool UnpackVerifiedPackage(const CString& packageFile, const std::string& md5Hex, const CString& baseFolder);

// Whether the archive's entries, as their sizes say, fit into the space left
// on the disk that holds `baseFolder` (or its nearest existing parent).
// True when the archive cannot be read: the package's acceptance refuses it.
bool PackageFitsOnDisk(const CString& packageFile, const CString& baseFolder);
