// Start-up of the exam client as a student waits for it, against the floor
// of a minimal Qt WebEngine program that shows the same start page.
//
// Ours, in two parts, each from the exec of the built program (release
// build, run from its program folder against the invigilator simulator):
//   1. `Lumova` until its login window is painted: the window's area on the
//      screen shows its final picture (settled for 1.5 s; a blinking caret
//      does not count as a change);
//   2. `Lumova 20230101` (a student given on the command line: no login
//      dialog and no device test) until the start page is painted in the
//      browser: the page's background, its headset picture and its text
//      show in the page area.
// Floor: minimal_page_window showing the same start page file at the same
// place and size as the client's browser, until the same look shows.
// The second part starts a new process, so ours pays the program's and the
// engine's start twice against the floor's once.
//
// Each round runs the three in turn; the report gives every round and the
// median of each, and the ratio (login + start page) / floor last.
//
//   startup_bench <rounds> <minimal_page_window>
// with LUMOVA_SOURCE_DIR and LUMOVA_BINARY_DIR naming the trees.

#include <QGuiApplication>
#include <QImage>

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

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 60000;
constexpr int kSettledMs = 1500;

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

// Seconds from the exec of `program` until the login window's area shows
// the picture it then keeps: the first look from which on every look is the
// final one.
std::optional<double> TimeUntilLoginPainted(const std::string& program) {
  const bench::CoarsePicture before = bench::Coarse(bench::GrabRegion(kLoginWindow));
  struct Look {
    Clock::time_point taken;
    bench::CoarsePicture picture;
  };
  std::vector<Look> looks;
  const Clock::time_point start = Clock::now();
  const pid_t pid = Start(program, {});
  bool settled = false;
  while (!settled && SecondsSince(start, Clock::now()) * 1000 < kTimeoutMs) {
    const Clock::time_point taken = Clock::now();
    looks.push_back({taken, bench::Coarse(bench::GrabRegion(kLoginWindow))});
    const bench::CoarsePicture& latest = looks.back().picture;
    if (!bench::SamePicture(latest, before, 0.05)) {
      auto first = std::find_if(looks.begin(), looks.end(),
                                [&](const Look& look) { return bench::SamePicture(look.picture, latest); });
      settled = std::all_of(first, looks.end(), [&](const Look& look) { return bench::SamePicture(look.picture, latest); }) &&
                SecondsSince(first->taken, taken) * 1000 >= kSettledMs;
    }
    Pause(3);
  }
  bench::EndProcessTree(pid);
  if (!settled) return std::nullopt;
  const bench::CoarsePicture& final = looks.back().picture;
  // The earliest look after which nothing but the final picture was seen.
  std::size_t first = looks.size() - 1;
  while (first > 0 && bench::SamePicture(looks[first - 1].picture, final)) --first;
  return SecondsSince(start, looks[first].taken);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Required(std::optional<double> seconds, const char* what) {
  if (!seconds) {
    std::fprintf(stderr, "%s: not painted within %d s\n", what, kTimeoutMs / 1000);
    std::exit(1);
  }
  return *seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <rounds> <minimal_page_window>\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  const std::string floorProgram = argv[2];
  bench::BecomeSubreaper();
  bench::BenchApp(argc, argv);

  testing_support::InvigilatorSim simulator;
  testing_support::PrepareClientProgramFolder(simulator.Port());
  const std::string client = (testing_support::ClientProgramFolder() / "Lumova").string();
  const std::string startPageFile = (testing_support::ClientProgramFolder() / "Html/student/waiting.html").string();
  const std::vector<std::string> floorArgs = {startPageFile, std::to_string(kBrowser.x()), std::to_string(kBrowser.y()),
                                              std::to_string(kBrowser.width()), std::to_string(kBrowser.height())};

  // One unmeasured start of each brings their files into the page cache.
  Required(TimeUntilShown(client, {"20230101"}, kStartPageProbe, ShowsStartPage), "warm-up: client start page");
  Required(TimeUntilShown(floorProgram, floorArgs, kStartPageProbe, ShowsStartPage), "warm-up: floor start page");

  std::vector<double> login, startPage, floor;
  for (int round = 0; round < rounds; ++round) {
    login.push_back(Required(TimeUntilLoginPainted(client), "client login window"));
    Pause(500);
    startPage.push_back(
        Required(TimeUntilShown(client, {"20230101"}, kStartPageProbe, ShowsStartPage), "client start page"));
    Pause(500);
    floor.push_back(Required(TimeUntilShown(floorProgram, floorArgs, kStartPageProbe, ShowsStartPage), "floor"));
    Pause(500);
  }
  std::printf("ours, exec to login window painted (s):        %s\n", bench::Joined(login).c_str());
  std::printf("ours, exec with a student to start page (s):   %s\n", bench::Joined(startPage).c_str());
  std::printf("floor, exec to the same start page (s):        %s\n", bench::Joined(floor).c_str());
  const double ours = Median(login) + Median(startPage);
  std::printf("medians: login %.3f s + start page %.3f s = %.3f s; floor %.3f s; ratio (ours / floor): %.3f  (goal <= 1.2)\n",
              Median(login), Median(startPage), ours, Median(floor), ours / Median(floor));
  std::fflush(stdout);
  _Exit(0);
}
