#pragma once

// Starting and ending the engine for ICefBrower::InitCef and ReleaseCef.

#include "browser/facade/WebvaneHost.h"
#include "platform/types.h"

namespace webvane {

// Configures the engine for this process and takes `host` as the program's
// host for the life of the process; must run before the Qt application
// object exists. 1 in the browser process (also on every later call, which
// changes nothing); 0 when the command line names an engine helper process,
// which has nothing to do here and must end at once.
int StartEngine(HINSTANCE instance, WebvaneHost* host);

// Shuts the engine down, has the host end every other process with this
// executable's name (sparing the children this process started, such as the
// client it restarts) and ends this process with exit code 0. Does nothing when the
// engine was never started. Does not return otherwise. GUI thread.
void ShutDownEngineAndExit();

}  // namespace webvane
