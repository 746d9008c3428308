// Start-up of the exam client as a student waits for it, against the floor
// of a minimal Qt WebEngine program that shows the same start page.
//
// Ours: the built program (release build, run from its program folder
// against the invigilator simulator) as a student starts and uses it, in
// one process, timed wherever the student waits for it:
//   1. from the exec of `Lumova` until its login window is painted: the
//      window's area on the screen shows its final picture (settled for
//      1.5 s; a blinking caret does not count as a change);
//   2. from the Return that ends the login until the device test shows its
//      first button;
//   3. from the click on the device test's last button
//      ("测试完成，继续>>") until the start page is painted in the browser:
//      the page's background, its headset picture and its text show in the
//      page area.
// What the student does in between (typing, listening, the timed test
// recording and its playback) is the student's own time and not counted.
// Floor: minimal_page_window showing the same start page file at the same
// place and size as the client's browser, from its exec until the same look
// shows: what any program that shows this page must pay for Qt, Chromium's
// processes and the page.
// Also reported, not in the ratio: the login's first step, from the click
// on "确认" with the student's number until the login window shows its
// second step (asking for the number again), settled as in 1 (the
// student's lookup at the invigilator machine and the window's change); and
// `Lumova 20230101`, the start with the student on the command line (no
// login, no device test) that the client makes of itself when it starts
// again during an exam, from exec to the same start page (goal: 1.1 x the
// floor or less).
//
// Each round runs the three in turn; the report gives every round and the
// median of each, and the ratio (1 + 2 + 3) / floor last.
//
//   startup_bench <rounds> <minimal_page_window>
// with LUMOVA_SOURCE_DIR and LUMOVA_BINARY_DIR naming the trees.

#include <QGuiApplication>
#include <QImage>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Joined.h"
#include "bench/support/ProcessTree.h"
#include "bench/support/ScreenProbe.h"
#include "platform/process/Process.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 60000;
constexpr int kSettledMs = 1500;

const QRect kScreen(0, 0, 1920, 1080);
// The login window is centred on the 1920 x 1080 test screen.
const QRect kLoginWindow((1920 - 1024) / 2, (1080 - 768) / 2, 1024, 768);
// The client's browser: right of the student column, below the title bar.
const QRect kBrowser(180, 50, 1740, 1020);
// The middle of the page, where the start page shows its picture and text.
const QRect kStartPageProbe(kBrowser.center().x() - 400, kBrowser.center().y() - 260, 800, 520);

double SecondsSince(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The start page's look that stays while it waits: its background, the
// circle and ear pieces of its headset picture, and its dark text.
bool ShowsStartPage(const QImage& image) {
  auto near = [](QRgb pixel, QRgb colour, int tolerance) {
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
  };
  long background = 0, circle = 0, earPieces = 0, text = 0;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      background += near(line[x], qRgb(0xf3, 0xf6, 0xf5), 2);
      circle += near(line[x], qRgb(0xe6, 0xf6, 0xec), 2);
      earPieces += near(line[x], qRgb(0x51, 0xcc, 0x8c), 2);
      text += near(line[x], qRgb(0x1f, 0x2a, 0x33), 40);
    }
  }
  return background > long(image.width()) * image.height() / 5 && circle >= 3000 && earPieces >= 400 && text >= 150;
}

pid_t Start(const std::string& program, const std::vector<std::string>& args) {
  const std::optional<pid_t> pid = process::Spawn(program, args);
  if (!pid) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    std::exit(1);
  }
  return *pid;
}

// Seconds from the exec of `program` until `shown` is true of the probe
// region; nothing on a time-out.
std::optional<double> TimeUntilShown(const std::string& program, const std::vector<std::string>& args,
                                     const QRect& probe, const std::function<bool(const QImage&)>& shown) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = Start(program, args);
  std::optional<double> seconds;
  while (SecondsSince(start, Clock::now()) * 1000 < kTimeoutMs) {
    const Clock::time_point taken = Clock::now();
    if (shown(bench::GrabRegion(probe))) {
      seconds = SecondsSince(start, taken);
      break;
    }
    Pause(3);
  }
  bench::EndProcessTree(pid);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Ends the run, and with it every program it started (the simulator too).
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s: not shown within %d s\n", what, kTimeoutMs / 1000);
  for (pid_t child : bench::ProcessTree(getpid())) {
    if (child != getpid()) kill(child, SIGKILL);
  }
  _Exit(1);
}

double Required(std::optional<double> seconds, const char* what) {
  if (!seconds) Fail(what);
  return *seconds;
}

// The time from `start` until the login window's area shows a picture other
// than `before` that it then keeps: the first look from which on every look
// is the final one.
std::optional<double> TimeUntilLoginWindowSettles(Clock::time_point start, const bench::CoarsePicture& before) {
  struct Look {
    Clock::time_point taken;
    bench::CoarsePicture picture;
  };
  std::vector<Look> looks;
  bool settled = false;
  while (!settled && SecondsSince(start, Clock::now()) * 1000 < kTimeoutMs) {
    const Clock::time_point taken = Clock::now();
    looks.push_back({taken, bench::Coarse(bench::GrabRegion(kLoginWindow))});
    const bench::CoarsePicture& latest = looks.back().picture;
    if (!bench::SamePicture(latest, before, 0.05)) {
      auto first = std::find_if(looks.begin(), looks.end(),
                                [&](const Look& look) { return bench::SamePicture(look.picture, latest); });
      settled =
          std::all_of(first, looks.end(), [&](const Look& look) { return bench::SamePicture(look.picture, latest); }) &&
          SecondsSince(first->taken, taken) * 1000 >= kSettledMs;
    }
    Pause(3);
  }
  if (!settled) return std::nullopt;
  const bench::CoarsePicture& final = looks.back().picture;
  // The earliest look after which nothing but the final picture was seen.
  std::size_t first = looks.size() - 1;
  while (first > 0 && bench::SamePicture(looks[first - 1].picture, final)) --first;
  return SecondsSince(start, looks[first].taken);
}

// Seconds from `start` until `shown` is true of the probe region; nothing on
// a time-out.
std::optional<double> TimeUntil(Clock::time_point start, const QRect& probe,
                                const std::function<bool(const QImage&)>& shown, int timeoutMs = kTimeoutMs) {
  while (SecondsSince(start, Clock::now()) * 1000 < timeoutMs) {
    const Clock::time_point taken = Clock::now();
    if (shown(bench::GrabRegion(probe))) return SecondsSince(start, taken);
    Pause(3);
  }
  return std::nullopt;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool WaitForRequest(const testing_support::InvigilatorSim& simulator, const std::string& path, std::size_t count) {
  for (int i = 0; i < 3000; ++i) {
    if (CountOf(simulator.RequestsJson(), path) >= count) return true;
    Pause(5);
  }
  return false;
}

// The device test's usable buttons once `usable` of them (and `unusable`
// unusable ones) show and stay for a moment; empty on a time-out.
std::vector<QRect> SettledDeviceTestButtons(std::size_t usable, std::size_t unusable, int timeoutMs) {
  const Clock::time_point start = Clock::now();
  std::vector<QRect> previous;
  while (SecondsSince(start, Clock::now()) * 1000 < timeoutMs) {
    const QImage screen = bench::GrabRegion(kScreen);
    std::vector<QRect> buttons = testing_support::DeviceTestButtons(screen);
    if (buttons.size() == usable && testing_support::DeviceTestButtons(screen, true).size() == unusable) {
      if (buttons == previous) return buttons;
      previous = buttons;
    } else {
      previous.clear();
    }
    Pause(200);
  }
  return {};
}

void Click(const QRect& box) { testing_support::ClickScreen(box.center().x(), box.center().y()); }

struct StudentWaits {
  double loginWindow = 0;
  double loginFirstStep = 0;
  double deviceTest = 0;
  double startPage = 0;
};

// One start as a student makes it: the login window, the login, the device
// test passed, the start page; the student's waits in it.
StudentWaits StartAsAStudent(const std::string& client, const testing_support::InvigilatorSim& simulator) {
  using testing_support::DeviceTestButtons;
  const std::string number = "20230101";
  const std::size_t lookups = CountOf(simulator.RequestsJson(), "/proxy/user/status");
  StudentWaits waits;

  const bench::CoarsePicture before = bench::Coarse(bench::GrabRegion(kLoginWindow));
  Clock::time_point start = Clock::now();
  const pid_t pid = Start(client, {});
  waits.loginWindow = Required(TimeUntilLoginWindowSettles(start, before), "client login window");

  const QPoint edit = testing_support::client_places::LoginNumberEdit();
  const QPoint confirm = testing_support::client_places::LoginConfirm();
  testing_support::ClickScreen(edit.x(), edit.y());
  testing_support::TypeText(number);
  testing_support::RunShell("xdotool mousemove --sync " + std::to_string(confirm.x()) + " " +
                            std::to_string(confirm.y()));
  Pause(300);  // the button shows that the pointer is over it
  const bench::CoarsePicture typed = bench::Coarse(bench::GrabRegion(kLoginWindow));
  start = Clock::now();
  testing_support::RunShell("xdotool click 1");
  waits.loginFirstStep = Required(TimeUntilLoginWindowSettles(start, typed), "login: the second step");
  if (!WaitForRequest(simulator, "/proxy/user/status", lookups + 1)) Fail("login: the student's lookup");
  testing_support::RepeatLoginNumber(number);
  Pause(300);
  start = Clock::now();
  testing_support::PressKey("Return");
  waits.deviceTest =
      Required(TimeUntil(start, kScreen, [](const QImage& screen) { return DeviceTestButtons(screen).size() == 1; }),
               "device test after the login");

  std::vector<QRect> buttons = SettledDeviceTestButtons(1, 0, kTimeoutMs);
  if (buttons.empty()) Fail("device test: \"能听到，下一步\"");
  Click(buttons[0]);
  buttons = SettledDeviceTestButtons(1, 1, kTimeoutMs);
  if (buttons.empty()) Fail("device test: \"开始录音\"");
  Click(buttons[0]);
  buttons = SettledDeviceTestButtons(2, 0, kTimeoutMs);
  if (buttons.empty()) Fail("device test: the recording played back");
  const QPoint last = buttons[1].center();
  testing_support::RunShell("xdotool mousemove --sync " + std::to_string(last.x()) + " " + std::to_string(last.y()));
  start = Clock::now();
  testing_support::RunShell("xdotool click 1");
  waits.startPage = Required(TimeUntil(start, kStartPageProbe, ShowsStartPage), "start page after the device test");
  bench::EndProcessTree(pid);
  return waits;
}

// Runs the rounds and prints the report; the simulator ends with it.
void Measure(int rounds, const std::string& floorProgram) {
  testing_support::InvigilatorSim simulator;
  testing_support::PrepareClientProgramFolder(simulator.Port());
  const std::string client = (testing_support::ClientProgramFolder() / "Lumova").string();
  const std::string startPageFile = (testing_support::ClientProgramFolder() / "Html/student/waiting.html").string();
  const std::vector<std::string> floorArgs = {startPageFile, std::to_string(kBrowser.x()), std::to_string(kBrowser.y()),
                                              std::to_string(kBrowser.width()), std::to_string(kBrowser.height())};

  // One unmeasured start of each brings their files into the page cache.
  Required(TimeUntilShown(client, {"20230101"}, kStartPageProbe, ShowsStartPage), "warm-up: client start page");
  Required(TimeUntilShown(floorProgram, floorArgs, kStartPageProbe, ShowsStartPage), "warm-up: floor start page");

  // The test microphone hears a student for the device test's recording.
  const testing_support::MicrophoneSpeech voice("Good morning. I can hear the sound clearly.");
  std::vector<double> login, loginFirstStep, deviceTest, startPage, floor, restart;
  for (int round = 0; round < rounds; ++round) {
    // Each round meets the client and the invigilator as on the first day.
    simulator.Reset();
    testing_support::PrepareClientProgramFolder(simulator.Port());
    const StudentWaits waits = StartAsAStudent(client, simulator);
    login.push_back(waits.loginWindow);
    loginFirstStep.push_back(waits.loginFirstStep);
    deviceTest.push_back(waits.deviceTest);
    startPage.push_back(waits.startPage);
    Pause(500);
    floor.push_back(Required(TimeUntilShown(floorProgram, floorArgs, kStartPageProbe, ShowsStartPage), "floor"));
    Pause(500);
    restart.push_back(
        Required(TimeUntilShown(client, {"20230101"}, kStartPageProbe, ShowsStartPage), "client started again"));
    Pause(500);
  }
  std::printf("ours, exec to login window painted (s):              %s\n", bench::Joined(login).c_str());
  std::printf("ours, login to device test shown (s):                %s\n", bench::Joined(deviceTest).c_str());
  std::printf("ours, device test passed to start page painted (s):  %s\n", bench::Joined(startPage).c_str());
  std::printf("floor, exec to the same start page (s):              %s\n", bench::Joined(floor).c_str());
  std::printf(
      "not in the ratio: ours, the login's first step, \"确认\" to the second step shown (s): %s (median %.3f)\n",
      bench::Joined(loginFirstStep).c_str(), Median(loginFirstStep));
  std::printf(
      "not in the ratio: ours started again with the student, exec to start page (s): %s (median %.3f, %.3f x floor; "
      "goal <= 1.1)\n",
      bench::Joined(restart).c_str(), Median(restart), Median(restart) / Median(floor));
  const double ours = Median(login) + Median(deviceTest) + Median(startPage);
  std::printf(
      "medians: login window %.3f s + device test %.3f s + start page %.3f s = %.3f s; floor %.3f s; "
      "ratio (ours / floor): %.3f  (goal <= 1.0)\n",
      Median(login), Median(deviceTest), Median(startPage), ours, Median(floor), ours / Median(floor));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <rounds> <minimal_page_window>\n", argv[0]);
    return 2;
  }
  bench::BecomeSubreaper();
  bench::BenchApp(argc, argv);
  Measure(std::max(1, std::atoi(argv[1])), argv[2]);
  std::fflush(stdout);
  _Exit(0);
}
