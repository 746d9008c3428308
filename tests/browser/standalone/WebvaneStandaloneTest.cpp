// The browser library as a module of its own. This program links nothing of
// ours: it loads libWebvane.so with dlopen(RTLD_NOW), so that any symbol the
// library expects a program of ours to supply fails the load, and reaches
// the exported class through its symbols alone; the library loads its
// engine, libWebvaneEngine.so, from beside itself, which must load as well. Its host (the windows, the
// log, the program's folder) is written here, as any program would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "browser/facade/ICefBrower.h"
#include "browser/facade/WebvaneHost.h"

namespace {

// The exported members of ICefBrower by their (Itanium) symbol names. A
// member function takes the object as its first argument.
struct Webvane {
  int (*initCef)(HINSTANCE, WebvaneHost*) = nullptr;
  void (*construct)(void* self) = nullptr;
  void (*bindWnd)(void* self, HWND parent, RECT rc) = nullptr;
  void (*openUrl)(void* self, const char16_t* url) = nullptr;
  const char16_t* (*callJsFunc)(void* self, const char16_t* func, int n, const char16_t* text, int raw) = nullptr;
  HWND (*getWebWnd)(void* self) = nullptr;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The front's entry points that the tests call, from a loaded copy of it.
bool ResolveWebvane(void* library, Webvane& webvane) {
  return Resolve(library, "_ZN10ICefBrower7InitCefEP11HINSTANCE__P11WebvaneHost", webvane.initCef) &&
         Resolve(library, "_ZN10ICefBrowerC1Ev", webvane.construct) &&
         Resolve(library, "_ZN10ICefBrower7BindWndEP6HWND__4RECT", webvane.bindWnd) &&
         Resolve(library, "_ZN10ICefBrower7OpenURLEPKDs", webvane.openUrl) &&
         Resolve(library, "_ZN10ICefBrower10CallJSFuncEPKDsiS1_i", webvane.callJsFunc) &&
         Resolve(library, "_ZN10ICefBrower9GetWebWndEv", webvane.getWebWnd);
}

// A host with a window table of its own; it records what the library asks.
class RecordingHost final : public WebvaneHost {
 public:
  struct Sent {
    HWND window;
    WPARAM tag;
    std::string text;
  };

  explicit RecordingHost(std::filesystem::path folder) : m_folder(std::move(folder)) {}

  HWND Add(QWidget* widget) {
    const HWND handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(m_windows.size() + 1));
    m_windows[handle] = widget;
    return handle;
  }

  void Log(std::u16string_view line) override {
    std::lock_guard lock(m_logLock);
    m_log.emplace_back(line);
  }
  std::u16string ProgramFolder() override { return m_folder.u16string(); }
  QWidget* WidgetOf(HWND window) override {
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second;
  }
  HWND AddWindow(QWidget* widget, PageMessageReceiver) override { return Add(widget); }
  void SendPageMessage(HWND window, WPARAM tag, std::string text) override {
    m_sent.push_back({window, tag, std::move(text)});
  }
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
  void EndOtherCopies() override {}

  const std::vector<Sent>& SentMessages() const { return m_sent; }
  bool Logged(std::u16string_view fragment) {
    std::lock_guard lock(m_logLock);
    for (const std::u16string& line : m_log) {
      if (line.find(fragment) != std::u16string::npos) return true;
    }
    return false;
  }

 private:
  std::filesystem::path m_folder;
  std::map<HWND, QWidget*> m_windows;
  std::vector<Sent> m_sent;
  std::mutex m_logLock;
  std::vector<std::u16string> m_log;
};

// A shown window of the host's with a browser of the front's bound to it.
// Neither is ever destroyed: the last browser's end ends the process.
struct BoundBrowser {
  QWidget* window;
  HWND hostWindow;
  void* browser;
};

BoundBrowser BindInNewWindow(const Webvane& webvane, RecordingHost& host) {
  auto* window = new QWidget;
  window->resize(400, 300);
  window->show();
  const HWND hostWindow = host.Add(window);
  void* browser = ::operator new(sizeof(ICefBrower), std::align_val_t(alignof(ICefBrower)));
  webvane.construct(browser);
  webvane.bindWnd(browser, hostWindow, RECT{0, 0, 400, 300});
  return {window, hostWindow, browser};
}

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

bool HasMessage(const RecordingHost& host, HWND window, const std::string& text) {
  for (const RecordingHost::Sent& sent : host.SentMessages()) {
    if (sent.window == window && sent.tag == 1982 && sent.text == text) return true;
  }
  return false;
}

// The lines `command` prints.
std::vector<std::string> Lines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  char buffer[4096];
  std::string line;
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    }
  }
  pclose(pipe);
  return lines;
}

std::string FirstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// Both parts of the library: the front programs link and the engine it loads.
constexpr const char* kLibraries[] = {WEBVANE_LIBRARY, WEBVANE_ENGINE_LIBRARY};

TEST(WebvaneStandaloneTest, TheLibrariesLeaveNoSymbolOfOursUndefined) {
  // What our libraries define for real (weak copies of inline code aside).
  std::set<std::string> ours;
  std::stringstream archives(OUR_ARCHIVES);
  for (std::string archive; std::getline(archives, archive, ':');) {
    for (const std::string& line : Lines("nm --defined-only --extern-only --format=posix '" + archive + "'")) {
      std::istringstream fields(line);
      std::string name, type;
      if (fields >> name >> type && type.size() == 1 && std::string("TDBRGSC").find(type[0]) != std::string::npos) {
        ours.insert(name);
      }
    }
  }
  ASSERT_GT(ours.size(), 1000u) << "the symbols of " << OUR_ARCHIVES << " could not be read";

  for (const char* library : kLibraries) {
    const std::vector<std::string> undefined =
        Lines(std::string("nm -D --undefined-only --format=posix '") + library + "'");
    ASSERT_FALSE(undefined.empty()) << library;
    std::string expectedFromUs;
    for (const std::string& line : undefined) {
      const std::string name = FirstWord(line);
      if (ours.count(name)) expectedFromUs += " " + name;
    }
    EXPECT_EQ(expectedFromUs, "") << library << " expects these symbols of ours from the program";
  }
}

TEST(WebvaneStandaloneTest, TheLibrariesHoldNoCopyOfTheProgramsProcessWideState) {
  // Each library carries a private copy of the platform code it uses; a copy
  // of one of these would be a second, empty table beside the program's.
  // (Names as `nm -C` prints them, after the symbol's type.)
  const char* const programState[] = {" WindowTable::", " DispatchGate::", " process::SpawnedChildren::", " x11::"};
  for (const char* library : kLibraries) {
    const std::vector<std::string> symbols = Lines(std::string("nm -C --defined-only '") + library + "'");
    ASSERT_FALSE(symbols.empty()) << library;
    for (const char* state : programState) {
      for (const std::string& symbol : symbols) {
        EXPECT_EQ(symbol.find(state), std::string::npos) << library << ": " << symbol;
      }
    }
  }
}

// The folder of the engine's profile and the page, removed at the end.
std::filesystem::path g_engineFolder;

TEST(WebvaneStandaloneTest, LoadsAloneAndShowsAPageThatTalksToItsHost) {
  char pattern[] = "/tmp/lumova-webvane-alone-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  // The engine writes its profile until the process ends: main removes it.
  g_engineFolder = root;
  std::filesystem::create_directories(root / "home/Documents");
  std::filesystem::create_directories(root / "program/Html");
  std::ofstream(root / "program/Html/page.html") << "<!DOCTYPE html><html><body><script>"
                                                    "function answer(n, text) { PostMessage(n + 1, text.trim()); }"
                                                    "PostMessage(400, '{}');"
                                                    "</script></body></html>";
  // The engine keeps its profile in the documents folder: a home of this test's own.
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "home/.config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root / "home/.cache").c_str(), 1);
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);

  void* library = dlopen(WEBVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  Webvane webvane;
  ASSERT_TRUE(ResolveWebvane(library, webvane)) << dlerror();

  // Never destroyed, nor the library unloaded: the last browser's end ends
  // the process.
  auto* host = new RecordingHost(root / "program");
  ASSERT_EQ(webvane.initCef(nullptr, host), 1);
  static int argc = 1;
  static char name[] = "browser_standalone_test";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  (void)app;

  const BoundBrowser bound = BindInNewWindow(webvane, *host);
  void* browser = bound.browser;
  const HWND hostWindow = bound.hostWindow;
  const HWND web = webvane.getWebWnd(browser);
  ASSERT_NE(web, nullptr);
  ASSERT_NE(host->WidgetOf(web), nullptr);
  EXPECT_TRUE(bound.window->isAncestorOf(host->WidgetOf(web)));

  const std::u16string page = (root / "program/Html/page.html").u16string();
  webvane.openUrl(browser, page.c_str());
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return HasMessage(*host, hostWindow, R"({"MessageParam":"{}","MessageType":400})"); }, 60000));

  webvane.callJsFunc(browser, u"answer", 7, u"back", 0);
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return HasMessage(*host, hostWindow, R"({"MessageParam":"back","MessageType":8})"); }, 60000));

  // What the library has to say goes to the host's log.
  webvane.callJsFunc(browser, u"alert(1)", 0, u"", 0);
  EXPECT_TRUE(host->Logged(u"Webvane CallJSFunc refused"));
}

TEST(WebvaneStandaloneTest, TheFrontNeedsNoPartOfQtWebEngineAndLoadedTheEngine) {
  for (const std::string& line : Lines(std::string("readelf -d '") + WEBVANE_LIBRARY + "'")) {
    EXPECT_EQ(line.find("WebEngine"), std::string::npos) << line;
    EXPECT_EQ(line.find("Widgets"), std::string::npos) << line;
  }
  // After the page above, so that the engine came into the process through the front.
  void* engine = dlopen(WEBVANE_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(engine, nullptr) << dlerror();
  EXPECT_NE(dlsym(engine, "WebvaneEngineStart"), nullptr);
}

TEST(WebvaneStandaloneTest, WithoutItsEngineTheFrontLogsAndShowsNoBrowser) {
  // A copy of the front in a folder without the engine.
  const std::filesystem::path folder = g_engineFolder / "no-engine";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(WEBVANE_LIBRARY, folder / "libWebvane.so");
  void* library = dlopen((folder / "libWebvane.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  Webvane webvane;
  ASSERT_TRUE(ResolveWebvane(library, webvane)) << dlerror();

  auto* host = new RecordingHost(folder);
  ASSERT_EQ(webvane.initCef(nullptr, host), 1);
  const BoundBrowser bound = BindInNewWindow(webvane, *host);
  void* browser = bound.browser;
  EXPECT_EQ(webvane.getWebWnd(browser), nullptr);
  EXPECT_TRUE(host->Logged(u"Webvane the browser engine could not be loaded"));
  webvane.openUrl(browser, u"about:blank");
  EXPECT_EQ(std::u16string(webvane.callJsFunc(browser, u"answer", 1, u"x", 0)), u"");
}

}  // namespace

// The engine's threads still run when the tests are over (the browser is
// never destroyed and the library never unloaded): the process ends without
// running static destructors under them, which they would read while they
// go away.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  if (!g_engineFolder.empty()) std::filesystem::remove_all(g_engineFolder, ignored);
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(result);
}
