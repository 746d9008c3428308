#pragma once

// Names inside a downloaded work package ("catalogueFile", "resourceFile")
// come from the network: they must stay inside the package's base folder.

#include "platform/text/CString.h"

// True when `name` is a relative name that stays inside its base folder:
// not empty, not absolute, no drive colon, no ".." part; "\" and "/" both
// count as separators.
bool IsNameInsidePackage(const CString& name);
