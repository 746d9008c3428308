// Memory of the exam client on the exam page, against the floor of the
// minimal Qt WebEngine program showing the same page.
//
// Ours: the release build of Lumova, started with a student on the command
// line against the invigilator simulator, led through the exam page as a
// student does it (the pages' primary button clicked, the test microphone
// speaking) until its first answer has been recorded and uploaded. Then the
// proportional set size (PSS) of the client and every process below it
// (Qt WebEngine's helpers) is read five times, a second apart; the median
// counts.
// Floor: minimal_page_window showing the same exam page file at the same
// place and size as the client's browser, read the same way once the page
// has been shown for as long.
//
// PSS divides each shared page among the processes that map it, so the sum
// over a process tree is what the tree costs the machine, shared libraries
// included once.
//
//   memory_bench <minimal_page_window>
// with LUMOVA_SOURCE_DIR and LUMOVA_BINARY_DIR naming the trees and the test
// environment's display, sound server and microphone.

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ProcessTree.h"
#include "platform/process/Process.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"

namespace {

using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;

// The client's browser: right of the student column, below the title bar.
constexpr int kBrowserX = 180, kBrowserY = 50, kBrowserWidth = 1740, kBrowserHeight = 1020;
constexpr int kSettleMs = 3000;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "memory bench: %s\n", what);
  std::fflush(stderr);
  _Exit(1);
}

// The median of five readings of the tree's PSS, a second apart; the last
// reading's members are printed.
long MedianPssKiB(pid_t root, const char* label) {
  std::vector<long> readings;
  bench::TreeMemory last;
  for (int i = 0; i < 5; ++i) {
    last = bench::MemoryOfTree(root);
    readings.push_back(last.pssKiB);
    ProcessEventsFor(1000);
  }
  std::sort(readings.begin(), readings.end());
  std::printf("%s:", label);
  for (const std::string& member : last.members) std::printf("  %s", member.c_str());
  std::printf("\n");
  return readings[readings.size() / 2];
}

// Leads the client from the exam page's introduction to its first answer
// uploaded: "开始考试", "开始本部分", the first item's question plays, the
// answer records and goes to the simulator.
void AnswerFirstItem(const testing_support::InvigilatorSim& simulator) {
  if (!testing_support::ClickPagePrimaryButton(60000)) Fail("the exam page did not show its start button");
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
  long ours = 0;
  {
    // The simulator ends with this block: the end of the run below skips
    // destructors.
    testing_support::InvigilatorSim simulator;
    testing_support::PrepareClientProgramFolder(simulator.Port());
    testing_support::MicrophoneSpeech speech("Good morning. My name is Tom.");

    testing_support::ExamClientProcess client;
    if (!client.Start({"20230101"})) Fail("the client did not start");
    AnswerFirstItem(simulator);
    ProcessEventsFor(kSettleMs);
    ours = MedianPssKiB(client.Pid(), "ours");
    bench::EndProcessTree(client.Pid());
  }

  const std::string page = (testing_support::ClientProgramFolder() / "Html/student/exam.html").string();
  const std::optional<pid_t> floor =
      process::Spawn(argv[1], {page, std::to_string(kBrowserX), std::to_string(kBrowserY),
                               std::to_string(kBrowserWidth), std::to_string(kBrowserHeight)});
  if (!floor) Fail("the floor program did not start");
  // As long as ours showed its page before it was read.
  ProcessEventsFor(15000);
  const long minimal = MedianPssKiB(*floor, "floor");
  bench::EndProcessTree(*floor);

  std::printf("PSS on the exam page: ours %.1f MiB, floor %.1f MiB; ratio (ours / floor): %.3f  (goal <= 1.2)\n",
              ours / 1024.0, minimal / 1024.0, static_cast<double>(ours) / static_cast<double>(minimal));
  std::fflush(stdout);
  _Exit(0);
}
