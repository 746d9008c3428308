#pragma once

// Shell links (desktop entries, see platform/shell/DesktopEntry.h) and the
// shell verbs of the setup programs.

#include "platform/text/CString.h"
#include "platform/window/Messages.h"

// Creates or replaces the link `folder`/`linkName` (the name includes
// kLinkSuffix) that starts `target`. A desktop entry has no window state
// or hot key: the show command and the hot key are ignored. False for an
// empty folder or when the file cannot be written.
bool CreateShellLink(const CString& target, const CString& folder, const CString& linkName, const CString& description,
                     int showCommand, int hotKey);

// A link on the user's desktop, written as that user (UserFiles.h).
bool CreateDesktopShortcut(const CString& target, const CString& linkName);

// Runs a shell verb on a path. The pin verbs do nothing here and say so in
// the log. True when something was started.
bool RunShellVerb(const CString& verb, const CString& path);
