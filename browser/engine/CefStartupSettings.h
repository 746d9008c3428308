#pragma once

// The browser library's process-wide start-up record: made on first use and
// kept for the life of the process.

#include <atomic>

#include "browser/facade/WebvaneHost.h"
#include "platform/text/CString.h"
#include "platform/types.h"

namespace webvane {

struct CefStartupSettings {
  // The record; created on first use. The host creates it from its start-up
  // code (InitCef), before a second thread uses the library.
  static CefStartupSettings& Get();
  // The record when it was ever created, else null.
  static CefStartupSettings* Existing();

  CString cachePath;              // profile and cache folder, set by InitCef
  HINSTANCE instance = nullptr;   // the module given to the first InitCef
  WebvaneHost* host = nullptr;    // the host given to the first InitCef
  bool started = false;           // InitCef has run in this process
  std::atomic<int> liveCount{0};  // ICefBrower objects alive
};

}  // namespace webvane
