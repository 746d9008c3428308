#pragma once

// Loading the engine library (libWebvaneEngine.so) into this process: from
// the folder this library was loaded from, which is the program's own
// folder, by its full path (never through a search path), once, when the
// engine is first needed.

#include "browser/facade/EngineTable.h"

#include <functional>

namespace webvane {

// Begins the engine's load on a thread of its own with what needs no GUI
// thread: the GL context the engine shares, whose making starts the GL
// driver (a hundred milliseconds and more). The GUI thread goes on with its
// windows meanwhile. `loaded` then runs on the GUI thread, where LoadEngine
// finishes the load without waiting for that thread; it runs at once when
// there is nothing to begin (loaded or begun already, or LoadEngine would
// return null). GUI thread.
void BeginLoadingEngine(std::function<void()> loaded);

// The engine's table, loading the engine first if need be (waiting for a
// load BeginLoadingEngine began); null (logged on the first failure) when
// InitCef did not configure this process as the browser, when the Qt
// application object does not exist yet or when the library could not be
// loaded. GUI thread.
const WebvaneEngineTable* LoadEngine();

// The engine's table once LoadEngine has loaded it, else null. Any thread.
const WebvaneEngineTable* LoadedEngine();

}  // namespace webvane
