#pragma once

// The one entry point of the engine library (libWebvaneEngine.so), the part
// of Webvane that holds everything of Qt WebEngine. The front library
// (libWebvane.so, what programs link) loads it with dlopen when the engine is
// first needed and reaches it only through the table this entry point
// returns, so that a program does not load Qt WebEngine before it starts
// the engine.
//
// Threads: Start, CreateBrowser, DestroyBrowser, Prepare and Shutdown on the
// GUI thread; the others from any thread, each call on a browser that
// DestroyBrowser has not yet been given.

#include "browser/facade/WebvaneHost.h"
#include "platform/types.h"

extern "C" {

// One browser of the engine; opaque to the front.
struct WebvaneEngineBrowser;

struct WebvaneEngineTable {
  // Creates a browser as a visible child of `parent` at `rc`; null when
  // `parent` is no window of this process.
  WebvaneEngineBrowser* (*CreateBrowser)(HWND parent, const RECT* rc);
  // Closes the browser and lets it go.
  void (*DestroyBrowser)(WebvaneEngineBrowser* browser);
  // Loads `url` (an address, or an absolute path) in the main frame.
  void (*OpenUrl)(WebvaneEngineBrowser* browser, const char16_t* url);
  // Runs func(n, ...) in the main frame (see ICefBrower::CallJSFunc); a
  // `func` that is no name path is refused and logged.
  void (*CallFunction)(WebvaneEngineBrowser* browser, const char16_t* func, int n, const char16_t* text, int raw);
  // The browser's window.
  HWND (*BrowserWindow)(WebvaneEngineBrowser* browser);
  // Gives the page the keyboard focus.
  void (*Focus)(WebvaneEngineBrowser* browser);
  // Starts the engine's browser side and its profile.
  void (*Prepare)();
  // Deletes every browser window and the profile.
  void (*Shutdown)();
};

// Takes `host` for the life of the process and `cacheFolder` as the
// profile's folder; returns the table. Called once, on the GUI thread, after
// the Qt application object exists.
using WebvaneEngineStartFunction = const WebvaneEngineTable* (*)(WebvaneHost* host, const char16_t* cacheFolder);
#define WEBVANE_ENGINE_START "WebvaneEngineStart"
}
