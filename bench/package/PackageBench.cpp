// The work package's way onto the classroom PC as the exam client walks it,
// against wget, md5sum and unzip doing the same work on the same file.
//
// Ours: the client's page host (ZWebPage, release build) in a window of this
// program with the real browser, showing the real start page, which asks for
// the exam ("getexam": the client starts Wget), checks the package
// ("isresource": digest, unpack) and loads the catalogue ("getcatalogue"),
// against the invigilator simulator serving a package of 200 MiB, and then
// opens the exam page, which asks for the work's data and shows the exam's
// introduction. The clock runs from the window's receipt of the first
// "getexam" to the exam page's first paint: its start button shows in the
// window on the screen. The window's procedure also times every page
// message it handles on that way: the longest of them is the longest time
// the window did not answer because of a page request.
// Floor: `wget` of the same URL from the same simulator, `md5sum` of the
// file, `unzip` of it into a fresh folder, one after the other.
//
// Three rounds, each from no package at all; the floor runs before each.
// Prints every time, the longest page request, and the ratio of the best
// times last. The floor does not show the page: what it costs a program to
// show it at all is the start-up benchmark's; here ours carries it.
//
//   package_bench
// with LUMOVA_SOURCE_DIR and LUMOVA_BINARY_DIR naming the trees and the test
// environment's display.

#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Joined.h"
#include "client/common/ClientMessages.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/session/ZUser.h"
#include "client/webpage/ZWebPage.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/browser/page/PageHost.h"
#include "tests/client/SimulatorStudent.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ProcessEventsUntil;

constexpr std::uintmax_t kPackageBytes = 200ull << 20;
constexpr int kRounds = 3;

// Ends without the engine's teardown, which is no part of what is measured;
// the engine's home in /tmp goes first, as the teardown would have taken it.
[[noreturn]] void EndRun(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::error_code ignored;
  if (!testing_support::BrowserTestHome().empty())
    std::filesystem::remove_all(testing_support::BrowserTestHome(), ignored);
  _Exit(code);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "package bench: %s\n", what.c_str());
  EndRun(1);
}

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

fs::path ProgramDir() { return text::Utf8FromCString(GetModuleDir()); }

// The floor's package and its content: beside this program, on the file
// system where ours keeps its package, so that both write and read alike.
fs::path FloorFolder() { return ProgramDir() / "FloorPackage"; }

// The sample exam's media, each file followed by random bytes, so that the
// package the simulator builds from them holds about `total` bytes of
// incompressible data, as the speech and pictures of a real exam are.
void MakeLargeMedia(const fs::path& folder, std::uintmax_t total) {
  fs::create_directories(folder);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(testing_support::SampleMediaDir())) {
    if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
    fs::copy_file(entry.path(), folder / entry.path().filename());
    files.push_back(folder / entry.path().filename());
  }
  if (files.empty()) Fail("no sample media");
  std::mt19937_64 random(20240901);
  std::vector<std::uint64_t> block(1 << 17);
  const std::uintmax_t each = total / files.size();
  for (const fs::path& file : files) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (std::uintmax_t written = 0; written < each;) {
      for (auto& word : block) word = random();
      const std::size_t bytes = std::min<std::uintmax_t>(each - written, block.size() * sizeof block[0]);
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(bytes));
      written += bytes;
    }
  }
}

// The method of a proxy request's page message, else its type.
std::string MethodOf(const std::string& message) {
  for (const char* method : {"heartbeat", "getexam", "isresource", "getcatalogue", "examexit"}) {
    if (message.find(method) != std::string::npos) return method;
  }
  const std::size_t type = message.find("\"MessageType\":");
  return "type " + (type == std::string::npos ? std::string("?") : message.substr(type + 14, 3));
}

// The pages beside this program, as they lie beside the client.
void CopyPages() {
  const fs::path from = testing_support::ClientProgramFolder() / "Html/student";
  const fs::path to = ProgramDir() / "Html/student";
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.path().filename() == "data") continue;
    fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive);
  }
}

// The page host in a window whose procedure times every page message.
struct TimedPageHost {
  TimedPageHost() {
    window = new QWidget;
    window->resize(1280, 800);
    hwnd = RegisterWindow(window, [this](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      LRESULT result = 0;
      if (message != WM_COPYDATA) {
        const bool handled = manager && manager->MessageHandler(message, wParam, lParam, result);
        return handled ? result : DefWindowProc(h, message, wParam, lParam);
      }
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      const std::string text(static_cast<const char*>(data->lpData));
      const Clock::time_point start = Clock::now();
      if (!firstGetExam && text.find("getexam") != std::string::npos) firstGetExam = start;
      if (firstGetExam && text.find("getcatalogue") != std::string::npos) catalogueAsked = true;
      // Once the catalogue is loaded the start page asks for the work's data
      // and opens the exam page, which asks for it first: from then on the
      // exam page may show.
      if (catalogueAsked && text.find("\"MessageType\":12}") != std::string::npos) {
        workDataAsked.push_back(start);
        examPageAsked = true;
      }
      manager->MessageHandler(message, wParam, lParam, result);
      const Clock::time_point end = Clock::now();
      if (firstGetExam && !examPagePainted) requests.push_back({end - start, MethodOf(text)});
      return result;
    });
    window->show();
    manager = std::make_unique<CPaintManagerUI>();
    manager->Init(hwnd);
    page = new ZWebPage;
    manager->AttachDialog(page);
    page->SetPos(RECT{0, 0, 1280, 800});
  }

  // Starts a round from no package: the start page loads and begins asking.
  void StartRound() {
    page->GetBrowser()->OpenURL(u"about:blank");
    testing_support::ProcessEventsFor(500);
    fs::remove_all(ProgramDir() / "examdata");
    fs::remove_all(ProgramDir() / "Html/student/data");
    page->m_workRecord = WorkRecord();
    TheUser().SetPackageReadyFlag(0);
    firstGetExam.reset();
    catalogueAsked = false;
    examPageAsked = false;
    workDataAsked.clear();
    examPagePainted.reset();
    requests.clear();
    SendMessage(hwnd, WM_WEBPAGE_LOAD, 0, 0);
  }

  QWidget* window = nullptr;
  HWND hwnd = nullptr;
  std::unique_ptr<CPaintManagerUI> manager;
  ZWebPage* page = nullptr;  // owned by the paint manager
  std::optional<Clock::time_point> firstGetExam;
  bool catalogueAsked = false;
  bool examPageAsked = false;
  // When the start page and then the exam page asked for the work's data.
  std::vector<Clock::time_point> workDataAsked;
  std::optional<Clock::time_point> examPagePainted;
  // Every page message handled on the way: how long, and its method.
  std::vector<std::pair<Clock::duration, std::string>> requests;

  // The longest three, for the report.
  std::string Longest() const {
    auto sorted = requests;
    std::sort(sorted.rbegin(), sorted.rend());
    std::string text;
    for (std::size_t i = 0; i < sorted.size() && i < 3; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "%s%s %.1f ms", i ? ", " : "", sorted[i].second.c_str(),
                    Seconds(sorted[i].first) * 1000);
      text += line;
    }
    return text;
  }
};

// Watches the window's area on the screen until it shows the exam page's
// start button, from a thread of its own through a connection of its own to
// the X server: on a busy machine one look waits for the X server for up to
// a few hundred milliseconds, and the window's thread, on which the browser
// engine works too and the exam page is painted, must not wait for it
// meanwhile (a student's PC has no such looks).
class ExamPageWatch {
 public:
  explicit ExamPageWatch(const QRect& area) : m_area(area), m_thread([this] { Run(); }) {}
  ~ExamPageWatch() {
    m_stop = true;
    m_thread.join();
  }
  ExamPageWatch(const ExamPageWatch&) = delete;
  ExamPageWatch& operator=(const ExamPageWatch&) = delete;

  // When a look that saw the button began; nothing before.
  std::optional<Clock::time_point> Shown() const {
    std::lock_guard lock(m_lock);
    return m_shown;
  }

 private:
  void Run() {
    while (!m_stop) {
      const Clock::time_point looked = Clock::now();
      const QImage image = testing_support::GrabRootArea(m_area);
      if (testing_support::CountColour(image, testing_support::kPagePrimaryButton, image.rect()) >= 2000) {
        std::lock_guard lock(m_lock);
        m_shown = looked;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  }

  const QRect m_area;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_lock;
  std::optional<Clock::time_point> m_shown;
  std::thread m_thread;  // last: starts once the rest is made
};

// The floor's three steps, one after the other; their times in `steps`.
double TimeFloor(const std::string& url, const fs::path& folder, std::vector<double>& steps) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "package.zip").string();
  const std::string commands[] = {"wget -q -O '" + file + "' '" + url + "'", "md5sum '" + file + "' >/dev/null",
                                  "unzip -q -o '" + file + "' -d '" + (folder / "content").string() + "'"};
  steps.clear();
  for (const std::string& command : commands) {
    const Clock::time_point start = Clock::now();
    int status = 0;
    testing_support::RunShell(command, &status);
    steps.push_back(Seconds(Clock::now() - start));
    if (status != 0) Fail("failed: " + command);
  }
  return steps[0] + steps[1] + steps[2];
}

}  // namespace

int main() {
  testing_support::StartBrowserEngine();
  testing_support::TempDir work;
  MakeLargeMedia(work / "media", kPackageBytes);
  // Ended by hand before the run ends (its end skips destructors).
  auto simulator = std::make_unique<testing_support::InvigilatorSim>(
      std::vector<std::string>{"--media", (work / "media").string()}, std::chrono::seconds(120));
  CopyPages();
  testing_support::WriteBytes(ProgramDir() / "ProxyConfigInfo.json",
                              R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" + simulator->PortText() + "\"}");
  ZProxyProtocol::DeleteInstance();
  testing_support::LogInSimulatorStudent();

  const std::string url =
      "http://127.0.0.1:" + simulator->PortText() + "/proxy/package/downloadFile?filename=exam_1001.zip";
  TimedPageHost host;
  std::vector<double> ours, floor, longest;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<double> steps;
    floor.push_back(TimeFloor(url, FloorFolder(), steps));
    std::printf("round %d: floor: wget %.3f s, md5sum %.3f s, unzip %.3f s\n", round + 1, steps[0], steps[1], steps[2]);
    host.StartRound();
    std::unique_ptr<ExamPageWatch> watch;
    const bool painted = ProcessEventsUntil(
        [&] {
          if (!host.examPageAsked) return false;
          if (!watch) {
            watch = std::make_unique<ExamPageWatch>(QRect(host.window->mapToGlobal(QPoint(0, 0)), host.window->size()));
          }
          host.examPagePainted = watch->Shown();
          return host.examPagePainted.has_value();
        },
        120000);
    watch.reset();
    if (!painted) Fail("the exam page did not show its start button");
    ours.push_back(Seconds(*host.examPagePainted - *host.firstGetExam));
    Clock::duration longestRequest{};
    for (const auto& request : host.requests) longestRequest = std::max(longestRequest, request.first);
    longest.push_back(Seconds(longestRequest));
    std::printf("round %d: %zu page messages; the longest: %s\n", round + 1, host.requests.size(),
                host.Longest().c_str());
    auto since = [&](std::size_t i) {
      return i < host.workDataAsked.size() ? Seconds(host.workDataAsked[i] - *host.firstGetExam) : -1.0;
    };
    std::printf("round %d: catalogue loaded at %.3f s, the exam page's first request at %.3f s, painted at %.3f s\n",
                round + 1, since(0), since(1), ours.back());
  }
  const std::uintmax_t packageBytes = fs::file_size(FloorFolder() / "package.zip");
  simulator.reset();
  std::error_code ignored;
  fs::remove_all(work / "media", ignored);
  fs::remove_all(FloorFolder(), ignored);
  std::printf("package: %ju bytes\n", packageBytes);
  std::printf("ours, first getexam to exam page painted (s): %s\n", bench::Joined(ours).c_str());
  std::printf("floor, wget + md5sum + unzip (s):             %s\n", bench::Joined(floor).c_str());
  std::printf("longest page request on the way (ms):         %s  (goal <= 16)\n",
              bench::Joined(longest, 1000, "%.1f").c_str());
  const double best = *std::min_element(ours.begin(), ours.end());
  const double bestFloor = *std::min_element(floor.begin(), floor.end());
  std::printf(
      "best: ours %.3f s, floor %.3f s; longest page request %.1f ms; ratio (ours / floor): %.3f  (goal <= 1.0)\n",
      best, bestFloor, *std::max_element(longest.begin(), longest.end()) * 1000, best / bestFloor);
  EndRun(0);
}
