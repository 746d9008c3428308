/*
 * Implements PageHost, a test window that holds a real browser and records each WM_COPYDATA it
 * receives. StartBrowserEngine runs once per process: it sets up a private home, starts the engine
 * and then the application, and keeps one browser alive for the rest of the process. Each PageHost
 * makes its own folder under the program's Html folder, registers its window with a procedure that
 * stores incoming copy data, and binds a new browser into that window. Load and WaitForText turn
 * the event loop until a load has finished or a message has arrived. The shared m_alive flag stops
 * a browser that outlives its host from reaching a destroyed host.
 */
#include "tests/browser/page/PageHost.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "browser/client/BrowserSlot.h"
#include "browser/facade/ICefBrower.h"
#include "foundation/browserhost/WebvaneStart.h"
#include "platform/process/Process.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

namespace testing_support {

namespace {

// The engine keeps its profile in the user's documents folder: the tests
// give it a home of its own, removed when the process ends.
std::filesystem::path g_home;

void UsePrivateHome() {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array and not
  // a string literal.
  char pattern[] = "/tmp/lumova-browser-home-XXXXXX";
  g_home = mkdtemp(pattern);
  std::filesystem::create_directories(g_home / ".config");
  std::filesystem::create_directories(g_home / "Documents");
  // With this file, the XDG documents folder resolves to $HOME/Documents, which is where the
  // engine keeps its profile.
  std::ofstream(g_home / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
  // Each variable is overwritten (the last argument is 1), so nothing from the real user's
  // environment leaks through.
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_home / ".cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_home / ".local/share").c_str(), 1);
  // The atexit handler removes the home folder when the process exits normally.
  std::atexit([] { std::filesystem::remove_all(g_home); });
  RemoveAtTheEnd(g_home);
}

}  // namespace

std::filesystem::path BrowserTestHome() { return g_home; }

void StartBrowserEngine() {
  // A function-local static is initialised only once, so later calls from every host skip the
  // whole start-up.
  static const bool started = [] {
    UsePrivateHome();
    // When running as root, the sandbox is turned off through the environment before the engine
    // starts, so the setting is in place when the engine reads it.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::StartWebvane(nullptr);
    // The application object is created after StartWebvane, which keeps the order the header
    // requires.
    GuiTestApp();
    // Destroying the last browser of a process ends it: one that is never
    // destroyed lets a test destroy its own.
    new ICefBrower;
    return true;
  }();
  (void)started;
}

PageHost::PageHost() {
  StartBrowserEngine();
  // The process id combined with a serial that grows for each host gives every host a folder of
  // its own, even when several test processes run side by side.
  static int serial = 0;
  m_ownFolder = std::filesystem::path(process::OwnExecutableDir()) / "Html" /
                ("host-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
  // Anything left at this path by an earlier run is removed first, so only this host's pages are
  // in the folder.
  std::filesystem::remove_all(m_ownFolder);
  std::filesystem::create_directories(m_ownFolder);

  m_window = new QWidget;
  m_window->setWindowTitle(QStringLiteral("Webvane test host"));
  m_window->resize(kWidth, kHeight);
  // The procedure captures m_alive by value, so the flag outlives the host and the check stays
  // valid after the destructor has run.
  m_hwnd = RegisterWindow(m_window, [this, alive = m_alive](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages other than WM_COPYDATA, and every message that arrives after the host is gone, are
    // passed on to the default procedure.
    if (message != WM_COPYDATA || !*alive) return DefWindowProc(hwnd, message, wParam, lParam);
    Receive(wParam, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    // Returning 0 marks the copy data as handled.
    return LRESULT{0};
  });
  m_window->show();
  // A new browser is made for every host and never deleted, because destroying the last one would
  // end the process.
  m_browser = new ICefBrower;
  // The bind rectangle matches the window size, which BrowserFacadeTest checks against the web
  // widget's geometry.
  m_browser->BindWnd(m_hwnd, RECT{0, 0, kWidth, kHeight});
}

PageHost::~PageHost() {
  // The browser stays (destroying the last one ends the process); the
  // window goes, and with it the page's host; the page is left for a blank
  // one so that a script still running sends nothing more.
  *m_alive = false;
  m_browser->OpenURL(u"about:blank");
  m_window->hide();
  std::filesystem::remove_all(m_ownFolder);
}

void PageHost::Receive(WPARAM tag, const COPYDATASTRUCT& data) {
  CopyData copy;
  copy.tag = tag;
  copy.byteCount = data.cbData;
  // Exactly cbData bytes are copied, the zero included, so byteCount and bytes.size() agree.
  copy.bytes.assign(static_cast<const char*>(data.lpData), data.cbData);
  m_received.push_back(copy);
  // The callback runs after the message has been stored, so a handler that checks Received already
  // sees its own message there.
  if (m_onCopyData) m_onCopyData(copy);
}

QWebEngineView* BrowserViewIn(const QWidget* host) {
  // Searching for BrowserSlot among the host's descendants returns null when the host holds no
  // browser or the host itself is null.
  const auto* slot = host ? host->findChild<client::BrowserSlot*>() : nullptr;
  return slot ? slot->View() : nullptr;
}

bool PageHasFocus(const QWidget* host) {
  const auto* slot = host ? host->findChild<client::BrowserSlot*>() : nullptr;
  QWebEngineView* view = BrowserViewIn(host);
  if (slot == nullptr || view == nullptr) return false;
  const QWidget* hostFocus = host->focusWidget();
  const QWidget* viewFocus = view->window()->focusWidget();
  // Both conditions must hold: the host's focus is inside the slot, and the focus in the view's
  // own window is on the view or one of its children.
  return hostFocus && slot->isAncestorOf(hostFocus) && viewFocus &&
         (viewFocus == view || view->isAncestorOf(viewFocus));
}

QWebEnginePage* PageHost::Page() const {
  QWebEngineView* view = BrowserViewIn(m_window);
  return view ? view->page() : nullptr;
}

QUrl PageHost::WriteOwnPage(const std::string& name, const std::string& html) {
  const std::filesystem::path path = m_ownFolder / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << html;
  return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

bool PageHost::Load(const QUrl& url, int timeoutMs) {
  QWebEnginePage* page = Page();
  if (!page) return false;
  bool loaded = false;
  // The handler is connected before OpenURL, so a load that finishes during the call is not
  // missed.
  const auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, [&loaded](bool) { loaded = true; });
  m_browser->OpenURL(reinterpret_cast<const char16_t*>(url.toString().utf16()));
  // The wait ends as soon as loadFinished fires, whether the load succeeded or failed; it returns
  // false only on timeout.
  const bool done = ProcessEventsUntil([&] { return loaded; }, timeoutMs);
  // The lambda holds a reference to the local `loaded`, so it must be disconnected before this
  // function returns.
  QObject::disconnect(connection);
  return done;
}

bool PageHost::WaitForText(const std::string& fragment, int timeoutMs) {
  // All received messages are scanned on every turn of the loop, so a message that arrived before
  // the call also ends the wait at once.
  return ProcessEventsUntil(
      [&] {
        for (const CopyData& message : m_received) {
          if (message.Text().find(fragment) != std::string::npos) return true;
        }
        return false;
      },
      timeoutMs);
}

std::vector<int> PageHost::ReceivedTypes() const {
  std::vector<int> types;
  for (const CopyData& message : m_received) {
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(message.Text())).object();
    // A message without an integer MessageType records -999999, so it never matches a type the
    // tests expect.
    types.push_back(object.value(QStringLiteral("MessageType")).toInt(-999999));
  }
  return types;
}

}  // namespace testing_support
