#pragma once

// Where the installer installs by default, and the folder chooser of the
// settings page.

#include "platform/text/CString.h"

namespace installer {

// The parent of the default installation: "/opt" (the page appends "/lumo").
CString GetDefaultInstallFolder();
// The default installation folder: GetDefaultInstallFolder() + "/lumo".
CString DefaultInstallPath();
// The desktop's folder chooser; empty when cancelled. GUI thread.
CString BrowseForFolder(const CString& title);
// True when the path holds a blank anywhere after its first character.
bool HasBlankAfterFirst(const CString& path);

}  // namespace installer
