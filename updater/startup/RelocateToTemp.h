#pragma once

// Before its interactive run the updater moves into its private work folder
// under the temporary folder (so that it can replace the installed files,
// itself included) and starts again from there with "AppPath=<the folder it
// was started from>". The copy, and "Prot.json" beside it, are new files
// written by this run (see UpdateFolders.h for the folder).

#include "platform/text/CString.h"

enum class Relocation {
  ContinueHere,  // already in the work folder, or the copy could not be made or started
  EndProcess,    // the copy runs: end with 0
};

// The updater's file name in the work folder.
inline const CString kRelocatedUpdaterName = CString(u"Update");

Relocation RelocateToTemp();
