#pragma once

// Starting the browser library in this program, with the program as the
// library's host: its window table, dispatch gate, log, folder and children
// (see browser/facade/WebvaneHost.h).

#include "platform/types.h"

// ICefBrower::InitCef with this program's host: 1 in the browser process
// (also on every later call), 0 in a copy of the program started as an
// engine helper, which must end at once. First thing in main, before the Qt
// application object exists.
int StartWebvane(HINSTANCE module);

// ICefBrower::PrepareEngine: starts the engine's browser side ahead of the
// first browser. GUI thread, at a moment when nobody waits.
void PrepareWebvane();

// ICefBrower::ReleaseCef: shuts the engine down and ends every process of
// this program, this one included (nothing when the engine never started).
// GUI thread.
void ReleaseWebvane();
