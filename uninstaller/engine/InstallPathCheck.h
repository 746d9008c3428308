#pragma once

// The install folder comes from the registry, and the uninstaller, as root,
// deletes everything in it. It is deleted only when it is the installation
// the installer recorded there.

#include "installer/registry/FolderTree.h"
#include "platform/text/CString.h"

// True when `installPath` is an absolute path without empty, "." or ".."
// parts (one trailing '/' aside) other than "/".
bool IsPlainAbsolutePath(const CString& installPath);

// True when `folder`, opened from `installPath`, is the installation the
// installer recorded: a plain absolute path (above); the folder (not a link)
// owned by the uninstaller's own user and writable by nobody else; holding
// the installed Uninstall program and the installer's marker naming this
// folder and `projectName`, both regular files of the folder's owner.
bool IsRecordedInstallation(const OpenedFolder& folder, const CString& installPath, const CString& projectName);
