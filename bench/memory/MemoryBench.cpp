// Memory of the exam client on the exam page, against the floor of the
// minimal Qt WebEngine program showing the same page, both read at the same
// moments.
//
// Ours: the release build of Lumova, started with a student on the command
// line against the invigilator simulator, led through the exam page as a
// student does it (the pages' primary button clicked, the test microphone
// speaking) until its first answer has been recorded and uploaded.
// Floor: minimal_page_window showing the same exam page file at the same
// place and size as the client's browser, started while ours stays on its
// page. A small script stands in for the host: it answers the page's request
// for the work data with what our client gave its page (taken from the
// client's log), so that the floor's page shows the exam's introduction as
// ours did rather than its error state; every other request goes
// unanswered.
// Once the floor's page is working and has been shown for as long as ours
// showed its page, both trees (each program and every process below it, Qt
// WebEngine's helpers) are read five times, a second apart, ours and the
// floor one right after the other; the medians count.
//
// Both are read in two measures. PSS divides each shared page among the
// processes that map it, so the sum over a tree is what the tree costs the
// machine, shared libraries included once; as both programs map the same
// libraries while they are read, each bears its share. USS counts only the
// pages a tree's processes alone map: what the program adds, whatever else
// runs. The ratio of the USS is the goal.
//
// Beside it, the CPU an idle exam page costs: with ours on the exam's
// introduction, waiting for the student's first click, a floor shows the
// same introduction; once both have settled, the CPU time both trees use
// over the same ten seconds, in per cent of one core (goal: ours within one
// point of the floor's). That floor then ends (its window lies over ours,
// where the student's clicks go), ours goes on to its first answer, and a
// fresh floor is started for the memory readings.
//
//   memory_bench <minimal_page_window>
// with LUMOVA_SOURCE_DIR and LUMOVA_BINARY_DIR naming the trees and the test
// environment's display, sound server and microphone.

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ProcessTree.h"
#include "foundation/util/TextConversion.h"
#include "platform/process/Process.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;

// The client's browser: right of the student column, below the title bar.
constexpr int kBrowserX = 180, kBrowserY = 50, kBrowserWidth = 1740, kBrowserHeight = 1020;
constexpr int kSettleMs = 3000;
// How long the floor's working page is shown before the reading.
constexpr int kFloorShownMs = 15000;
// How long the floor's page settles once it works before the CPU is read (its
// start's last work done).
constexpr int kFloorSettleMs = 6000;
// How long both idle pages are watched for their CPU time.
constexpr int kIdleWatchedMs = 10000;

// Thrown so that the simulator and the client end on the way out.
struct BenchFailure {
  const char* what;
};

[[noreturn]] void Fail(const char* what) { throw BenchFailure{what}; }

// The medians of five readings of both trees, a second apart, each tree
// read right after the other; the last reading's members are printed.
struct Medians {
  bench::TreeMemory ours;
  bench::TreeMemory floor;
};

long Median(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintMembers(const char* label, const bench::TreeMemory& tree) {
  std::printf("%s:", label);
  for (const std::string& member : tree.members) std::printf("  %s", member.c_str());
  std::printf("\n");
}

Medians ReadTogether(pid_t ours, pid_t floor) {
  std::vector<long> oursPss, oursUss, floorPss, floorUss;
  Medians last;
  for (int i = 0; i < 5; ++i) {
    last.ours = bench::MemoryOfTree(ours);
    last.floor = bench::MemoryOfTree(floor);
    oursPss.push_back(last.ours.pssKiB);
    oursUss.push_back(last.ours.ussKiB);
    floorPss.push_back(last.floor.pssKiB);
    floorUss.push_back(last.floor.ussKiB);
    ProcessEventsFor(1000);
  }
  PrintMembers("ours", last.ours);
  PrintMembers("floor", last.floor);
  Medians medians;
  medians.ours.pssKiB = Median(oursPss);
  medians.ours.ussKiB = Median(oursUss);
  medians.floor.pssKiB = Median(floorPss);
  medians.floor.ussKiB = Median(floorUss);
  return medians;
}

// The work data the client gave its page, as the client's log (the
// student's own, in his folder of the log folder) holds it (in
// the ANSI code page, styled JSON after "strParam="); empty when not found.
std::string WorkDataFromClientLog() {
  const std::filesystem::path folder = testing_support::StudentFolder(testing_support::ClientProgramFolder(), "Log");
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = Utf8FromAnsi(bytes.str());
    const std::size_t call = text.find("SetWorkDataToWeb---CallJSFunc:");
    if (call == std::string::npos) continue;
    const std::size_t start = text.find('{', text.find("strParam=", call));
    if (start == std::string::npos) continue;
    // The object ends where its braces balance, braces inside strings aside.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = start; i < text.size(); ++i) {
      const char c = text[i];
      if (inString) {
        if (c == '\\') ++i;
        else if (c == '"') inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        return text.substr(start, i - start + 1);
      }
    }
  }
  return {};
}

// The floor's stand-in for the host: the work data for the page's request
// for it; the window's title tells the bench once the page has asked for
// the submitted answers, its last request before it shows the introduction.
std::string HostStandIn(const std::string& workData) {
  return "(function () {\n"
         "  var work = " +
         workData +
         ";\n"
         "  function named(path) {\n"
         "    return path.split('.').reduce(function (o, k) { return o ? o[k] : undefined; }, window);\n"
         "  }\n"
         "  window.PostMessage = function (type, param) {\n"
         "    if (type === 12) setTimeout(function () { named(param)(0, work); }, 0);\n"
         "    if (type === 203) setTimeout(function () { document.title = 'lumova-floor-working'; }, 0);\n"
         "  };\n"
         "})();\n";
}

bool FloorPageWorks(int timeoutMs) {
  return testing_support::ProcessEventsUntil(
      [] { return !testing_support::RunShell("xdotool search --name lumova-floor-working 2>/dev/null").empty(); },
      timeoutMs);
}

// Starts the floor on `page` with the host stand-in `script`; its pid once its
// page shows the exam.
pid_t StartWorkingFloor(const char* program, const std::string& page, const std::string& script) {
  const std::optional<pid_t> floor =
      process::Spawn(program, {page, std::to_string(kBrowserX), std::to_string(kBrowserY),
                               std::to_string(kBrowserWidth), std::to_string(kBrowserHeight), script});
  if (!floor) Fail("the floor program did not start");
  if (!FloorPageWorks(60000)) {
    bench::EndProcessTree(*floor);
    Fail("the floor's page did not show the exam");
  }
  return *floor;
}

// Per cent of one core that each tree uses over the same stretch.
struct IdleCpu {
  double ours = 0;
  double floor = 0;
};

IdleCpu WatchIdle(pid_t ours, pid_t floor) {
  const auto start = std::chrono::steady_clock::now();
  const double oursBefore = bench::CpuSecondsOfTree(ours);
  const double floorBefore = bench::CpuSecondsOfTree(floor);
  ProcessEventsFor(kIdleWatchedMs);
  const double oursAfter = bench::CpuSecondsOfTree(ours);
  const double floorAfter = bench::CpuSecondsOfTree(floor);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {100 * (oursAfter - oursBefore) / seconds, 100 * (floorAfter - floorBefore) / seconds};
}

// Leads the client from the exam page's introduction to its first answer
// uploaded: "开始考试", "开始本部分", the first item's question plays, the
// answer records and goes to the simulator.
void AnswerFirstItem(const testing_support::InvigilatorSim& simulator) {
  if (!testing_support::ClickPagePrimaryButton(30000)) Fail("the exam page did not show its start button");
  ProcessEventsFor(1500);
  if (!testing_support::ClickPagePrimaryButton(30000)) Fail("the first part did not show its start button");
  const bool uploaded = ProcessEventsUntil(
      [&] { return simulator.RequestsJson().find("/proxy/listenfile/correct") != std::string::npos; }, 90000);
  if (!uploaded) Fail("the first answer was not uploaded");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <minimal_page_window>\n", argv[0]);
    return 2;
  }
  bench::BecomeSubreaper();
  testing_support::GuiTestApp();
  Medians medians;
  IdleCpu idle;
  double toIntroduction = 0;
  std::optional<pid_t> floor;
  try {
    // The simulator ends with this block: the end of the run below skips
    // destructors.
    testing_support::InvigilatorSim simulator;
    testing_support::PrepareClientProgramFolder(simulator.Port());
    testing_support::MicrophoneSpeech speech("Good morning. My name is Tom.");

    testing_support::ExamClientProcess client;
    const auto started = std::chrono::steady_clock::now();
    if (!client.Start({"20230101"})) Fail("the client did not start");
    if (testing_support::WaitForPagePrimaryButton(60000).isEmpty()) Fail("the exam page did not show its start button");
    toIntroduction = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ProcessEventsFor(kSettleMs);

    const std::string workData = WorkDataFromClientLog();
    if (workData.empty()) Fail("the client's log holds no work data for its page");
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("lumova-memory-bench-host-" + std::to_string(getpid()) + ".js");
    std::ofstream(script) << HostStandIn(workData);
    const std::string page = (testing_support::ClientProgramFolder() / "Html/student/exam.html").string();
    floor = StartWorkingFloor(argv[1], page, script.string());
    ProcessEventsFor(kFloorSettleMs);
    idle = WatchIdle(client.Pid(), *floor);
    bench::EndProcessTree(*floor);
    floor.reset();

    AnswerFirstItem(simulator);
    ProcessEventsFor(kSettleMs);
    floor = StartWorkingFloor(argv[1], page, script.string());
    std::filesystem::remove(script);
    ProcessEventsFor(kFloorShownMs);
    medians = ReadTogether(client.Pid(), *floor);
    bench::EndProcessTree(*floor);
    bench::EndProcessTree(client.Pid());
  } catch (const BenchFailure& failure) {
    if (floor) bench::EndProcessTree(*floor);
    std::fprintf(stderr, "memory bench: %s\n", failure.what);
    std::fflush(stderr);
    _Exit(1);
  }

  std::printf("ours, exec to the exam introduction's start button (the package included): %.3f s\n", toIntroduction);
  std::printf(
      "CPU on the idle exam introduction, %% of one core over %d s: ours %.2f, floor %.2f; "
      "difference %.2f points  (goal <= 1.0)\n",
      kIdleWatchedMs / 1000, idle.ours, idle.floor, idle.ours - idle.floor);
  std::printf("PSS on the exam page: ours %.1f MiB, floor %.1f MiB; ratio (ours / floor): %.3f\n",
              medians.ours.pssKiB / 1024.0, medians.floor.pssKiB / 1024.0,
              static_cast<double>(medians.ours.pssKiB) / static_cast<double>(medians.floor.pssKiB));
  std::printf("USS on the exam page: ours %.1f MiB, floor %.1f MiB; ratio (ours / floor): %.3f  (goal <= 1.15)\n",
              medians.ours.ussKiB / 1024.0, medians.floor.ussKiB / 1024.0,
              static_cast<double>(medians.ours.ussKiB) / static_cast<double>(medians.floor.ussKiB));
  std::fflush(stdout);
  _Exit(0);
}
