#pragma once

// Which exit password lets a student leave the client.

#include "platform/text/CString.h"

// The program folder followed by "/ClientSettings.json": settings of the
// installed client that are not the invigilator machine's address.
CString ClientSettingsPath();

// The default exit password built into the client ("tulo"), which applies
// when ClientSettings.json is missing, unreadable or names none.
inline constexpr const char16_t* kBuiltInDefaultExitPassword = u"tulo";

// The default exit password of the installation: "defaultExitPwd" of
// ClientSettings.json (the shipped file holds "tulo"), or the built-in one
// when the file or the key is missing. Empty only when the installation
// sets it to an empty text.
CString DefaultExitPassword();

// The exit-password rule. With a student logged in (`sessionUserId` not
// empty) the typed text must equal the student's own exit password.
// Otherwise it must equal "exitPwd" of ProxyConfigInfo.json, or the default
// exit password when that is empty. An empty password never opens the exit.
// Comparisons are exact.
bool IsExitPasswordAccepted(const CString& typed, const CString& sessionUserId, const CString& sessionPassword);
