#pragma once

// Webvane: the embedded browser behind one exported class.
//
// The library needs nothing of the program beyond what the host interface
// given to InitCef offers, and links none of the program's own code.
//
// Calling order: ICefBrower::InitCef first in every process, before the Qt
// application object exists (0 means this process is an engine helper that
// must end at once); then construct ICefBrower, BindWnd once the host window
// exists, then OpenURL, CallJSFunc, GetWebWnd and SetFocus in any order.
// Destroying the last ICefBrower shuts the engine down and ends the process.
//
// Threads: everything on the GUI thread except CallJSFunc, OpenURL,
// GetWebWnd and SetFocus, which any thread may call.
//
// The page bridge: every frame of the program's own pages (files under the
// Html folder beside the executable) has window.PostMessage(type, text); each
// call reaches the host window as WM_COPYDATA, wParam 1982, with the text
// {"MessageParam":"<text>","MessageType":<type>} in UTF-8, zero included in
// the byte count.

#include "browser/facade/WebvaneHost.h"
#include "platform/types.h"

#define WEBVANE_API __attribute__((visibility("default")))

class BrowserHolder;

class WEBVANE_API ICefBrower {
 public:
  // Counts one more live browser (starting the engine configuration if
  // InitCef has not run yet).
  ICefBrower();
  // Closes the browser; when this was the last live ICefBrower, shuts the
  // engine down, ends every other process of this executable except the
  // children this process started, and ends this process with exit code 0.
  ~ICefBrower();

  // One holder per object: a copy would free it twice.
  ICefBrower(const ICefBrower&) = delete;
  ICefBrower& operator=(const ICefBrower&) = delete;

  // First call: creates the browser as a child of `parent` at `rc` (client
  // coordinates of the parent); its page messages go to `parent`. Later
  // calls do nothing (moving the browser is the host's work, through
  // GetWebWnd).
  void BindWnd(HWND parent, RECT rc);

  // Loads `url` (an address, or an absolute path) in the main frame; nothing
  // before BindWnd. Any thread.
  void OpenURL(const char16_t* url);

  // Runs func(n, ' text ' ); or, with `raw` not 0, func(n,  text  ); in the
  // main frame, in call order, never waiting for it. `func` must be a name path
  // ("cb", "app.onReply"); anything else is refused and logged. Always
  // returns an empty text that stays valid. Any thread.
  const char16_t* CallJSFunc(const char16_t* func, int n, const char16_t* text, int raw);

  // The browser's window, null before BindWnd. Any thread.
  HWND GetWebWnd();

  // Gives the page the keyboard focus; nothing before BindWnd. Any thread.
  void SetFocus();

  // Configures the engine (persistent profile in Documents/localecache,
  // Chinese, engine logging off, one process per site) and returns 1; later
  // calls return 1 at once. Returns 0 in a copy of the program that was
  // started as an engine helper. `host` (see WebvaneHost.h) is what the
  // library asks of the program: its windows, log, folder and processes. It
  // must live as long as the process; without one the library shows no
  // browser and delivers no page message.
  static int InitCef(HINSTANCE instance, WebvaneHost* host);

  // Starts the engine's browser side and its profile ahead of the first
  // browser, so that the first BindWnd does not wait for them: the GL
  // context the engine shares is made on a thread of its own from now on,
  // and the rest follows on the GUI thread once it is there (the caller picks
  // a moment when nobody waits for that thread: a window shown and idle).
  // Nothing before InitCef configured this process as the browser. GUI
  // thread.
  static void PrepareEngine();

  // Shuts the engine down and ends the processes as the last destructor
  // does. Does not return once the engine was started. GUI thread.
  static void ReleaseCef();

 private:
  BrowserHolder* m_holder;
};
