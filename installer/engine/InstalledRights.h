#pragma once

// Who may change what in an installed tree. The installer runs as root, with
// whatever umask its caller had; the exam client runs as the student. So,
// whatever the umask:
// - everything that runs or is loaded (the programs, the library, the pages
//   and pictures) and the shipped settings (ProxyConfigInfo.json among them)
//   are root's, readable by all and writable by root only: folders 0755,
//   programs 0755, other files 0644;
// - the folders the client writes in beside itself (StudentDataFolders.h:
//   Audio, Log, examdata, Html/student/data, Down, NetImg) are root's and
//   closed to listing, mode 1733: every student may add an entry and none may see or rename another's.
//   Each student's client works in its own folder there ("u<uid>", 0700, made
//   by the student), and nothing below these folders is touched. Students
//   share no file: their settings, recordings and logs are in their own
//   folders.
// Worker thread of the install engine.

#include "platform/text/CString.h"

// Gives the installed tree at `installFolder` (the folder itself included)
// the owners and modes above, never following a link and never going below
// a folder the students write in. Owners change only when the installer runs
// as root. False when the folder cannot be opened.
bool ApplyInstalledRights(const CString& installFolder);
