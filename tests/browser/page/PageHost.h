#pragma once

// A host window with the real browser inside it, for the tests and the
// benchmark of the page bridge: it records every WM_COPYDATA it gets, and
// writes fixture pages into the program's own Html folder.
//
// The engine is process-wide and destroying the last ICefBrower ends the
// process, so every browser made here stays alive until the process ends.

#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class ICefBrower;
class QWidget;
class QWebEnginePage;
class QWebEngineView;

struct COPYDATASTRUCT;

namespace testing_support {

// The web view of the browser placed in `host` (its own window embedded
// there), or null when `host` holds none.
QWebEngineView* BrowserViewIn(const QWidget* host);
// Whether the keys that `host` gets go to the page: the host's focus is on
// the browser's place and the view's window's focus on the view.
bool PageHasFocus(const QWidget* host);

// InitCef and the application object, in that order; the sandbox is off
// when running as root (the engine refuses it there). Call before anything
// else that makes the application object. The process gets a home folder of
// its own (with a Documents folder), removed when it ends.
void StartBrowserEngine();
std::filesystem::path BrowserTestHome();

struct CopyData {
  WPARAM tag = 0;
  DWORD byteCount = 0;
  std::string bytes;  // cbData bytes, the terminating zero included
  // The text up to the zero.
  std::string Text() const { return std::string(bytes.c_str()); }
};

class PageHost {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  PageHost();
  ~PageHost();
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  ICefBrower& Browser() { return *m_browser; }
  HWND Hwnd() const { return m_hwnd; }
  QWidget* Window() const { return m_window; }
  QWebEnginePage* Page() const;

  // Writes `html` as `name` under this host's folder in the Html folder
  // beside the test program and returns its address.
  QUrl WriteOwnPage(const std::string& name, const std::string& html);
  std::filesystem::path OwnFolder() const { return m_ownFolder; }

  // Loads `url` and waits until it has loaded. The limits only end a wait
  // for a page that never comes: a sanitized engine on a busy machine takes
  // tens of seconds for its first page.
  bool Load(const QUrl& url, int timeoutMs = 60000);

  const std::vector<CopyData>& Received() const { return m_received; }
  // Called for every WM_COPYDATA as it arrives.
  void OnCopyData(std::function<void(const CopyData&)> callback) { m_onCopyData = std::move(callback); }
  // Waits until a message whose text contains `fragment` arrived.
  bool WaitForText(const std::string& fragment, int timeoutMs = 60000);
  // The message types received so far, in order.
  std::vector<int> ReceivedTypes() const;

 private:
  void Receive(WPARAM tag, const COPYDATASTRUCT& data);

  QWidget* m_window = nullptr;
  HWND m_hwnd = nullptr;
  ICefBrower* m_browser = nullptr;
  std::filesystem::path m_ownFolder;
  std::vector<CopyData> m_received;
  std::function<void(const CopyData&)> m_onCopyData;
  // Cleared when the host goes: its browser and window stay, and a page still
  // running in them must not reach the next host (which may live at the same
  // address).
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace testing_support
