#pragma once

// Unpacking an accepted work package under the student data folder. The
// package's folder appears there only whole: a kill in the middle of the
// unpacking must not leave a half package that passes for a whole one on
// the next start.

#include "platform/text/CString.h"

// Unpacks `packageFile` into a staging folder inside `baseFolder`, then
// moves its top-level entries into `baseFolder`, the package's top folder
// last. A staging folder that an earlier run left behind is removed first.
// A package folder that is already there (the caller found it incomplete)
// is filled in where it stands; a folder that cannot be created is named in
// the log. True when the unpacking ran to its end.
bool UnpackPackageWhole(const CString& packageFile, const CString& baseFolder);
