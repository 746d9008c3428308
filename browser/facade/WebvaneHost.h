#pragma once

// What Webvane asks of the program that loads it, as one interface the
// program implements and hands to ICefBrower::InitCef.
//
// The library keeps none of the program's process-wide state: the window
// table, the work held back while the window thread waits for a task, the
// list of children the program started and its log are the program's, one
// of each per process, and the library reaches them only through this host.
// A second copy inside the library would hold its own, empty tables.
//
// Threads: Log from any thread, the others on the GUI thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

class QWidget;

class WebvaneHost {
 public:
  // Gets the text of a page message that reached a window the library made
  // (a popup), with the tag it came with.
  using PageMessageReceiver = std::function<void(WPARAM tag, std::string_view text)>;

  virtual ~WebvaneHost() = default;

  // Writes one line (no line breaks in it) to the program's log.
  virtual void Log(std::u16string_view line) = 0;

  // The folder of the running program, without a trailing '/'; the pages
  // that may talk to the host lie in its "Html" folder.
  virtual std::u16string ProgramFolder() = 0;

  // The widget behind a window handle of this process; null when the handle
  // names no live window of it.
  virtual QWidget* WidgetOf(HWND window) = 0;

  // Gives a widget of the library a window handle, so that the program can
  // move, show and hide it as any of its windows. Page messages sent to the
  // handle go to `receiver`; an empty one leaves the default handling.
  virtual HWND AddWindow(QWidget* widget, PageMessageReceiver receiver) = 0;

  // Hands a page message (its UTF-8 text, without the terminating zero) to
  // `window` as WM_COPYDATA with `tag` in wParam, zero included in the byte
  // count. While the window thread waits for a task, the message waits
  // until after it, in order with the rest.
  virtual void SendPageMessage(HWND window, WPARAM tag, std::string text) = 0;

  // Starts `path` with `args` as a child of this process, without a shell,
  // and reaps it whenever it ends. False when it did not start.
  virtual bool StartProgram(const std::string& path, const std::vector<std::string>& args) = 0;

  // Ends every other process of this program's executable, sparing the
  // children this process started.
  virtual void EndOtherCopies() = 0;
};
