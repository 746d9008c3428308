#pragma once

// The browser of one ICefBrower: the web view in its slot inside the host
// window (see BrowserSlot), its page, and the host window that gets the
// page's messages.
//
// Threads: created, given its browser and destroyed on the GUI thread. The
// members marked "any thread" may be called from workers; they read the
// browser's handle under the browser lock or queue their work to the GUI
// thread and never wait for it.

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/types.h"

namespace client {

class BrowserSlot;
class WebPage;

class ClientHandler : public std::enable_shared_from_this<ClientHandler> {
 public:
  ClientHandler() = default;
  ~ClientHandler();
  ClientHandler(const ClientHandler&) = delete;
  ClientHandler& operator=(const ClientHandler&) = delete;

  // Creates the browser as a visible child of `parent` at `rc` (client
  // coordinates of the parent), with an empty page whose messages go to
  // `parent`. False when `parent` is not a window of this process.
  bool CreateBrowser(HWND parent, const RECT& rc);

  // The browser's window; null before CreateBrowser. Any thread.
  HWND GetBrowserWnd() const;

  // Loads `url` (an address, or an absolute path) in the main frame. Any
  // thread: applied on the GUI thread.
  void LoadUrl(const QString& url);
  // Runs `script` in the main frame without reading anything back. Any
  // thread: applied on the GUI thread, in call order (at once when called
  // there with nothing queued before it).
  void RunScript(const QString& script);
  // Gives the page the keyboard focus. Any thread: applied on the GUI thread.
  void Focus();
  // Closes the browser (its page may still run its unload handlers). GUI thread.
  void CloseBrowser();

 private:
  // Runs `work` on the GUI thread with the browser's slot and page, if this
  // client and its browser still exist by then; queued, in call order.
  void WithBrowser(std::function<void(BrowserSlot& slot, WebPage& page)> work);

  mutable std::mutex m_lock;     // guards m_browserWnd
  std::atomic<int> m_queued{0};  // work handed to the GUI thread, not run yet
  HWND m_browserWnd = nullptr;

  // GUI thread.
  QPointer<BrowserSlot> m_slot;
  QPointer<WebPage> m_page;
};

}  // namespace client
