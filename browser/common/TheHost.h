#pragma once

// The host the program handed to InitCef, for every part of the library.

#include "browser/facade/WebvaneHost.h"

namespace webvane {

// The host given to InitCef; until then (or with none given) a host that
// has no windows, no log and starts nothing. Any thread.
WebvaneHost& Host();

// Installs the program's host; null keeps the one without anything.
// Called by InitCef before a second thread uses the library.
void UseHost(WebvaneHost* host);

}  // namespace webvane
