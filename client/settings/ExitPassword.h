#pragma once

// Which exit password lets a student leave the client.

#include "platform/text/CString.h"

// The program folder followed by "/ClientSettings.json": settings of the
// installed client that are not the invigilator machine's address.
CString ClientSettingsPath();

// The default exit password of the installation ("defaultExitPwd" of
// ClientSettings.json; the shipped file holds "tulo"). Empty when the
// installation configures none.
CString DefaultExitPassword();

// The exit-password rule. With a student logged in (`sessionUserId` not
// empty) the typed text must equal the student's own exit password.
// Otherwise it must equal "exitPwd" of ProxyConfigInfo.json, or the default
// exit password when that is empty; when neither is configured nothing is
// accepted. Comparisons are exact.
bool IsExitPasswordAccepted(const CString& typed, const CString& sessionUserId,
                            const CString& sessionPassword);
