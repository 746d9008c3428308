#pragma once

// Before its interactive run the updater moves into its work folder under the
// temporary folder (so that it can replace the installed files, itself
// included) and starts again from there with "AppPath=<the folder it was
// started from>".

#include "platform/text/CString.h"

enum class Relocation {
  ContinueHere,  // already in the work folder, or the copy could not be made
  EndProcess,    // the copy exists (and was started if possible): end with 0
};

// The updater's file name in the work folder.
inline const CString kRelocatedUpdaterName = CString(u"Update");

Relocation RelocateToTemp();
