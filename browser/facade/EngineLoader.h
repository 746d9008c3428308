#pragma once

// Loading the engine library (libWebvaneEngine.so) into this process: from
// the folder this library was loaded from, which is the program's own
// folder, by its full path (never through a search path), once, when the
// engine is first needed.

#include "browser/facade/EngineTable.h"

namespace webvane {

// The engine's table, loading the engine first if need be; null (logged on
// the first failure) when InitCef did not configure this process as the
// browser, when the Qt application object does not exist yet or when the
// library could not be loaded. GUI thread.
const WebvaneEngineTable* LoadEngine();

// The engine's table once LoadEngine has loaded it, else null. Any thread.
const WebvaneEngineTable* LoadedEngine();

}  // namespace webvane
