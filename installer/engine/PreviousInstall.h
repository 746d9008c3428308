#pragma once

#include "installer/registry/SetupProductNames.h"

// Removes an installation registered under the executable name ("appname")
// whose DisplayName is the brand name exactly: its pins, its desktop link
// and start-menu folder named after the brand, and its Uninstall entry.
// Nothing is done for any other entry, or when a name is empty or not a
// plain name (paths and keys are built from them).
void RemovePreviousInstall(const SetupProductNames& names);
