#pragma once

// The updater's folders under the temporary folder, named after the project.
// The updater runs as root there, in a folder others can write to, so its
// work folder is private: temporary folder + "/" + project name when that is
// ours alone (made now with mode 0700, or already ours and closed to
// others), else a fresh "<project>.XXXXXX" made for this run. Every path
// below is empty when no such folder can be had; callers then do nothing.

#include "platform/text/CString.h"

// The work folder; the updater relocates itself here, and the relocated
// updater, running from it, finds it again as its own folder. The same text
// for the whole run.
CString GetUpdaterWorkFolder();
// Work folder + "/Down" (private, created when missing): downloaded setup
// packages.
CString GetDownFolder();

// Removes the work folder with everything in it when it is a fresh one: that
// folder is this run's alone (nothing finds it again), so a run leaves no
// folder of root's behind but the fixed-name one, which the next run uses
// again. The caller ends the run right after; nothing of it may still need
// the folder.
void RemoveFreshWorkFolder();
