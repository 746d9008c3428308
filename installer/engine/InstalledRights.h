#pragma once

// Who may change what in an installed tree. The installer runs as root, with
// whatever umask its caller had; the exam client runs as the student. So,
// whatever the umask:
// - everything that runs or is loaded (the programs, the library, the pages
//   and pictures) is root's, readable by all and writable by root only:
//   folders 0755, programs 0755, other files 0644;
// - the folders the client writes in beside itself are shared like /tmp
//   (root's, mode 1777: every user may create entries there, and only an
//   entry's owner may remove or rename it), and nothing below them is
//   touched;
// - the files the client rewrites beside itself are writable by every user
//   (0666); those the payload does not carry are made empty when missing.
// Worker thread of the install engine.

#include "platform/text/CString.h"

// Gives the installed tree at `installFolder` (the folder itself included)
// the owners and modes above and makes the client's missing writable files,
// never following a link and never going below a writable folder. Owners
// change only when the installer runs as root. False when the folder cannot
// be opened.
bool ApplyInstalledRights(const CString& installFolder);
