#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <optional>
#include <sstream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "foundation/config/CProjectModuleController.h"
#include "foundation/json/Json.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/process/NamedMutex.h"
#include "platform/process/Process.h"
#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowPlacement.h"
#include "tests/client/program/ProgramFixture.h"
#include "tests/client/program/WindowMapRecord.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/WindowManagerClose.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"

using testing_support::ClickScreen;
using testing_support::GuiTestApp;
using testing_support::HasVisibleWindow;
using testing_support::InvigilatorSim;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;
using testing_support::SaveArtifact;
using testing_support::TakeScreen;

namespace fs = std::filesystem;
using testing_support::ExitStatusOf;
using testing_support::MainWindowOf;
using testing_support::ProgramFolder;
using testing_support::ProgramPath;

namespace {

using LumovaProgramTest = testing_support::ProgramTest;

// How long a client may take to end. The limit only ends a test whose client
// never does: a sanitized client tearing its browser down on a busy machine
// takes many times longer than on a quiet one.
constexpr int kEndLimitMs = 60000;

// A renderer of the browser engine runs (in this test's PID namespace: the
// client's).
bool HasPageRenderer() {
  for (const process::ProcessEntry& entry : process::EnumerateProcesses()) {
    if (entry.exeName != "QtWebEngineProcess") continue;
    std::ifstream file("/proc/" + std::to_string(entry.pid) + "/cmdline");
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (line.find("--type=renderer") != std::string::npos) return true;
  }
  return false;
}

// The windows of the display, other than `shown`, that are mapped: shown,
// or waiting only for a window they lie in to be shown. Each as its id and
// geometry.
std::string MappedWindowsBesides(unsigned long shown) {
  std::string mapped;
  std::istringstream tree(RunShell("xwininfo -root -tree"));
  for (std::string line; std::getline(tree, line);) {
    std::istringstream words(line);
    std::string id;
    words >> id;
    if (id.rfind("0x", 0) != 0 || std::stoul(id, nullptr, 16) == shown) continue;
    // Mapped, viewable or under an unmapped holder; a window gone since the
    // tree was listed is not on the screen.
    const std::string info = RunShell("xwininfo -id " + id + " 2>&1");
    if (info.find("Map State: IsViewable") == std::string::npos &&
        info.find("Map State: IsUnviewable") == std::string::npos) {
      continue;
    }
    mapped += line + "\n";
  }
  return mapped;
}

TEST_F(LumovaProgramTest, TheProgramExportsTheKeyboardLockAndHasItsFilesBesideIt) {
  std::string symbols = RunShell("nm -D --defined-only '" + ProgramPath() + "' | c++filt");
  for (const char* name :
       {"keyboard_proc(int, long, long)", "winkill_install_hook(HWND__*)", "winkill_remove_hook()"}) {
    EXPECT_NE(symbols.find(name), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::exists(ProgramFolder() / "ClientSettings.json"));
  EXPECT_TRUE(fs::exists(ProgramFolder() / "Html" / "student" / "waiting.html"));
  // The headphone test's sentence: an MP3 that the real decoder reads.
  std::string probe = RunShell("mpg123 -t -q '" + (ProgramFolder() / "test.mp3").string() + "' 2>&1 && echo decoded");
  EXPECT_NE(probe.find("decoded"), std::string::npos) << probe;
}

TEST_F(LumovaProgramTest, AStudentOnTheCommandLineSkipsTheDeviceTestAndLeavesOnlyWithHisExitPassword) {
  testing_support::WindowMapRecord maps;
  ASSERT_TRUE(maps.Listening());
  pid_t pid = Start({"20230101"});
  ASSERT_TRUE(WaitForMainWindow(pid)) << "no main window";
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return sim->RequestsJson().find("statusCode=701") != std::string::npos; }, 20000))
      << "the device test was not left: " << sim->RequestsJson();
  std::string requests = sim->RequestsJson();
  EXPECT_NE(requests.find("userId=20230101"), std::string::npos) << "looked up by number";
  EXPECT_NE(requests.find("/proxy/user/getUserWorks"), std::string::npos);
  // From the start to the exam pages, the client plays nothing: the test
  // sentence must not play on into the exam.
  const std::string ownStream = "application.process.id = \"" + std::to_string(pid) + "\"";
  std::string streams;
  ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        streams = RunShell("pactl list sink-inputs");
        return streams.find(ownStream) != std::string::npos ||
               !testing_support::FindColourBoxes(TakeScreen(), testing_support::kPagePrimaryButton,
                                                 testing_support::client_places::PageArea(), 2000)
                    .empty();
      },
      240000))
      << "the exam pages did not show";
  EXPECT_EQ(streams.find(ownStream), std::string::npos) << "the test sentence plays on into the exam:\n" << streams;
  QImage screen = TakeScreen("program_main_window");
  ASSERT_FALSE(screen.isNull());
  EXPECT_EQ(screen.pixelColor(screen.width() / 3, 10), QColor(0x51, 0xCC, 0x8C)) << "the title bar";

  // The close button in the top right corner opens the exit-password dialog.
  ASSERT_TRUE(testing_support::LeaveWithExitPassword(pid, "zx0101", "program_exit_dialog"))
      << "no exit-password dialog";
  EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 0) << "the right exit password ends the client";
  EXPECT_EQ(maps.MovedWhileMapped(), "") << "the exit-password dialog was shown before it was centred";
  // A restart is started before the client ends: it would run now.
  EXPECT_TRUE(testing_support::RunningClients().empty()) << "no restart after the exit password";
}

TEST_F(LumovaProgramTest, ASecondStartEndsTheFirstAndTakesItsPlace) {
  pid_t first = Start({"20230101"});
  ASSERT_TRUE(WaitForMainWindow(first));
  // The running client holds the name of this user's clients, which names
  // the user: another user's client holds one of its own.
  const std::string instance = "student@Instance/u" + std::to_string(geteuid());
  EXPECT_EQ(process::NamedMutex::HolderUid(instance), std::optional<uid_t>(geteuid())) << instance;
  pid_t second = Start({"20230102"});
  EXPECT_EQ(ExitStatusOf(first, kEndLimitMs), 189) << "ended with 1981";
  EXPECT_TRUE(WaitForMainWindow(second)) << "the second start shows its own main window";
  kill(second, SIGTERM);
  EXPECT_EQ(ExitStatusOf(second, kEndLimitMs), 189);
}

// A process that holds a name of the client's until the object goes: the
// test's process peer, run as `uid`.
class NameHolder {
 public:
  NameHolder(const std::string& name, uid_t uid) {
    chmod(m_dir.Path().c_str(), 0777);
    const std::string ready = (m_dir / "ready").string();
    const std::string id = std::to_string(uid);
    std::optional<pid_t> pid =
        process::Spawn("/usr/bin/setpriv", {"--reuid=" + id, "--regid=" + id, "--clear-groups",
                                            std::getenv("LUMOVA_PROCESS_PEER"), "hold-mutex", name, ready});
    m_pid = pid.value_or(-1);
    m_ready = ProcessEventsUntil([&] { return fs::exists(ready); }, 10000);
  }
  ~NameHolder() {
    if (m_pid > 0) kill(m_pid, SIGKILL);  // the peer this object started
    process::WaitForChild(m_pid, 5000, nullptr);
  }
  bool Ready() const { return m_ready; }
  bool Running() const { return m_pid > 0 && !process::WaitForChild(m_pid, 0, nullptr); }

 private:
  testing_support::TempDir m_dir;
  pid_t m_pid = -1;
  bool m_ready = false;
};

// Each user's clients are one instance of their own: a process of another
// user that holds this user's instance and start names (anyone may bind an
// abstract socket's name) holds this student's client back in nothing.
TEST_F(LumovaProgramTest, AnotherUsersProcessHoldingTheClientsNamesHoldsNobodyBack) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string user = "/u" + std::to_string(geteuid());
  NameHolder instance("student@Instance" + user, 65534);
  NameHolder starting("Lumova@Starting" + user, 65534);
  ASSERT_TRUE(instance.Ready() && starting.Ready());
  const pid_t pid = Start({});
  EXPECT_TRUE(ProcessEventsUntil([&] { return HasVisibleWindow(pid); }, 30000)) << "the login window opens";
  EXPECT_EQ(MainWindowOf(pid), nullptr);
}

// A start that finds the instance held by a process of this user that it
// can neither end nor reach a window of says so and ends, instead of
// waiting without a word.
TEST_F(LumovaProgramTest, AnInstanceItCannotReachIsToldInABoxAndTheStartEnds) {
  NameHolder holder("student@Instance/u" + std::to_string(geteuid()), geteuid());
  ASSERT_TRUE(holder.Ready());
  testing_support::WindowMapRecord maps;
  ASSERT_TRUE(maps.Listening());
  const pid_t pid = Start({});
  ASSERT_TRUE(ProcessEventsUntil([&] { return HasVisibleWindow(pid); }, 30000)) << "no box";
  // The box takes the keyboard once it is up.
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::HasKeyboard(pid); }, 30000))
      << "the box never had the keyboard";
  TakeScreen("program_instance_unreachable");
  EXPECT_EQ(testing_support::CountVisibleWindows(pid), 1) << "the box alone";
  EXPECT_EQ(maps.MovedWhileMapped(), "") << "the box was shown before it was centred";
  // Its button: in the middle, near the bottom edge.
  HWND box = nullptr;
  EnumWindows([&](HWND window) {
    if (GetWindowProcessId(window) == static_cast<DWORD>(pid) && IsWindowVisible(window)) box = window;
    return box == nullptr;
  });
  RECT rect{};
  ASSERT_TRUE(box != nullptr && GetWindowRect(box, &rect));
  ClickScreen((rect.left + rect.right) / 2 - 10, rect.bottom - 36);
  EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 0) << "the start ends once the box is closed";
  EXPECT_TRUE(holder.Running()) << "the holder is no client: nothing ends it";
}

// Two clients started at the same moment: their starts take turns, the later
// ends the earlier, and exactly one remains with its window.
TEST_F(LumovaProgramTest, OfTwoClientsStartedTogetherExactlyOneRemains) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const pid_t a = Start({});
    const pid_t b = Start({});
    int statusA = -1, statusB = -1;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
          if (statusA == -1) statusA = ExitStatusOf(a, 0);
          if (statusB == -1) statusB = ExitStatusOf(b, 0);
          const bool oneLeft = (statusA == -1) != (statusB == -1);
          return oneLeft && HasVisibleWindow(statusA == -1 ? a : b);
        },
        60000))
        << "statuses " << statusA << " " << statusB;
    // It stays: once it is the only client left, nobody remains to end it.
    const pid_t remaining = statusA == -1 ? a : b;
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return testing_support::RunningClients() == std::vector<pid_t>{remaining}; }, 60000));
    if (statusA == -1) statusA = ExitStatusOf(a, 0);
    if (statusB == -1) statusB = ExitStatusOf(b, 0);
    EXPECT_EQ((statusA == -1) + (statusB == -1), 1);
    const pid_t survivor = statusA == -1 ? a : b;
    kill(survivor, SIGKILL);
    ExitStatusOf(survivor, kEndLimitMs);
  }
}

// The window manager asks the main window to close again and again while
// the exit-password dialog is open: the main window stays, and only the
// password ends the client.
TEST_F(LumovaProgramTest, TheWindowManagerCannotCloseTheMainWindowPastTheExitDialog) {
  pid_t pid = Start({"20230101"});
  ASSERT_TRUE(WaitForMainWindow(pid)) << "no main window";
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return sim->RequestsJson().find("statusCode=701") != std::string::npos; }, 20000))
      << "the device test was not left";
  // The exam pages show (the browser has started and painted its first
  // page): the window manager's close then meets a window that answers.
  ASSERT_FALSE(testing_support::WaitForPagePrimaryButton(240000).isEmpty()) << "the exam pages did not show";
  // Found by its mark, as a second start finds it, also once the browser's
  // view has joined it.
  HWND main = MainWindowOf(pid);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(testing_support::SendWindowManagerClose(main));
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::CountVisibleWindows(pid) == 2; }, 60000))
      << "the exit dialog did not open";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(testing_support::SendWindowManagerClose(main));
  // The client handles what the X server sends it in order: once the
  // password typed after the closes shows in the edit, it has handled them.
  const QImage before = TakeScreen();
  ClickScreen(testing_support::client_places::ExitPasswordEdit().x(),
              testing_support::client_places::ExitPasswordEdit().y());
  RunShell("xdotool type --delay 30 zx0101");
  // The edit right of where its caret stands while it is empty: what
  // changes there is the typed password.
  const QPoint edit = testing_support::client_places::ExitPasswordEdit();
  const QRect typed(edit.x() - 60, edit.y() - 14, 120, 28);
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return MainWindowOf(pid) == nullptr || testing_support::ChangedPixels(before, TakeScreen(), typed) > 60; },
      60000))
      << "the password never showed in the edit";
  EXPECT_EQ(ExitStatusOf(pid, 0), -1) << "the client still runs";
  EXPECT_EQ(MainWindowOf(pid), main) << "its main window is still there";
  TakeScreen("program_exit_dialog_after_closes");
  RunShell("xdotool key Return");
  EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 0) << "the right exit password ends the client";
}

// The X window that has the keyboard now (the display has no window manager
// to move it: only the client does).
std::string KeyboardWindow() {
  std::string window = RunShell("xdotool getwindowfocus -f 2>/dev/null");
  while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
  return window;
}

// A student who clicks the close button by mistake and cancels the
// exit-password dialog, with Esc or with 取消, goes on with the keyboard
// alone: the exam page has it again, and Return starts the exam.
TEST_F(LumovaProgramTest, TheExamPageHasTheKeyboardAgainOnceTheExitDialogIsCancelled) {
  // Each wait only bounds a hang: on a machine busy with other runs the
  // exam pages may take minutes to open.
  constexpr int kDeadlineMs = 240000;
  pid_t pid = Start({"20230101"});
  ASSERT_TRUE(WaitForMainWindow(pid)) << "no main window";
  ASSERT_FALSE(testing_support::WaitForPagePrimaryButton(kDeadlineMs).isEmpty()) << "the exam pages did not show";
  // The page has the keyboard once its view is made: a window inside the
  // main window, not the main window itself.
  const std::string mainWindow = std::to_string(NativeWindowId(MainWindowOf(pid), false));
  std::string page;
  ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        page = KeyboardWindow();
        return !page.empty() && page != "0" && page != "1" && page != mainWindow;
      },
      kDeadlineMs))
      << "the exam page never had the keyboard";
  const QImage intro = TakeScreen("program_exam_intro_keyboard");
  struct Cancel {
    const char* name;
    std::function<void()> cancel;
  };
  const Cancel cancels[] = {
      {"Esc", [] { testing_support::PressKey("Escape"); }},
      {"取消",
       [] {
         const QPoint cancel = testing_support::client_places::ExitPasswordCancel();
         ClickScreen(cancel.x(), cancel.y());
       }},
  };
  for (const Cancel& row : cancels) {
    SCOPED_TRACE(row.name);
    const int windows = testing_support::CountVisibleWindows(pid);
    ASSERT_TRUE(testing_support::OpenExitDialog(pid)) << "the exit dialog did not open";
    ASSERT_TRUE(ProcessEventsUntil([&] { return KeyboardWindow() != page; }, kDeadlineMs))
        << "the exit dialog did not take the keyboard";
    row.cancel();
    // The pointer leaves the page (a key that no window has goes to the
    // window under the pointer): the keyboard focus alone brings it there.
    testing_support::ParkMouse();
    ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::CountVisibleWindows(pid) == windows; }, kDeadlineMs))
        << "the exit dialog did not close";
    ASSERT_TRUE(ProcessEventsUntil([&] { return KeyboardWindow() == page; }, 60000))
        << "the keyboard is at " << KeyboardWindow() << ", not at the page's " << page;
  }
  testing_support::PressKey("Return");  // 开始考试
  // The page below its top bar (whose clock and upload status change on
  // their own) turns to the first part.
  const QRect below = testing_support::client_places::PageArea().adjusted(0, 60, 0, 0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return testing_support::ChangedPixels(intro, TakeScreen(), below) > 3000; },
                                 kDeadlineMs))
      << "Return did not start the exam: the page did not have the keyboard";
  EXPECT_EQ(ExitStatusOf(pid, 0), -1) << "cancelling leaves the client running";
}

namespace {

// Whether a library of Qt WebEngine is mapped into the client `pid`; none
// until the process runs the client's program (before its exec it is still
// a copy of this test).
std::optional<bool> MapsQtWebEngine(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  char program[4096];
  const ssize_t length = readlink((proc + "/exe").c_str(), program, sizeof program);
  if (length <= 0 || fs::path(std::string(program, static_cast<size_t>(length))) != fs::weakly_canonical(ProgramPath()))
    return std::nullopt;
  std::ifstream maps(proc + "/maps");
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find("libQt6WebEngine") != std::string::npos;
}

}  // namespace

TEST_F(LumovaProgramTest, QtWebEngineComesIntoTheClientOnlyOnceTheLoginWindowIsShown) {
  pid_t pid = Start({});
  int looks = 0;
  bool mappedBeforeShown = false;
  ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        // Read before the window is looked for: a look that finds no window
        // was taken before it was shown.
        const std::optional<bool> mapped = MapsQtWebEngine(pid);
        if (HasVisibleWindow(pid)) return true;
        if (mapped) {
          ++looks;
          mappedBeforeShown = mappedBeforeShown || *mapped;
        }
        return false;
      },
      30000))
      << "the login window opens";
  EXPECT_GT(looks, 0) << "the client was never seen before its login window";
  EXPECT_FALSE(mappedBeforeShown) << "Qt WebEngine was loaded before the login window was shown";
  // The engine comes while the student reads the login window.
  EXPECT_TRUE(ProcessEventsUntil([&] { return MapsQtWebEngine(pid).value_or(false); }, 60000))
      << "the browser engine is never loaded";
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 189);
}

TEST_F(LumovaProgramTest, WithoutAStudentNumberTheLoginWindowOpens) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"12"}}) {
    sim->Reset();
    pid_t pid = Start(args);
    // The login window is up once it has the keyboard: a student from the
    // command line would have been looked up before.
    ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::HasKeyboard(pid); }, 30000)) << args.size();
    TakeScreen(args.empty() ? "program_login_no_argument" : "program_login_short_number");
    EXPECT_EQ(MainWindowOf(pid), nullptr) << "the login window, not the main window";
    EXPECT_EQ(sim->RequestsJson().find("/proxy/"), std::string::npos) << "nobody is looked up";
    kill(pid, SIGTERM);
    EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 189);
  }
}

TEST_F(LumovaProgramTest, TheLoginLeadsToTheMainWindowWithTheDeviceTest) {
  testing_support::WindowMapRecord maps;
  ASSERT_TRUE(maps.Listening());
  pid_t pid = Start({});
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::HasKeyboard(pid); }, 30000))
      << "the login window never had the keyboard";
  QImage screen = TakeScreen("program_login_before");
  // The login window's places, from its layout on this screen.
  int left = (screen.width() - 1024) / 2;
  int top = (screen.height() - 768) / 2;
  ClickScreen(left + 555, top + 432);  // the number edit
  RunShell("xdotool type --delay 30 20230101");
  ClickScreen(left + 516, top + 537);  // the confirm button of step 1
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return sim->RequestsJson().find("/proxy/user/status") != std::string::npos; }, 15000));
  ASSERT_TRUE(testing_support::WaitForLoginStep2(screen, 60000)) << "the login window did not turn to its second step";
  TakeScreen("program_login_step2");
  ClickScreen(left + 452, top + 501);  // the number edit of step 2
  // The keys reach the edit in the order they are made: Return comes after
  // the whole number.
  RunShell("xdotool type --delay 30 20230101");
  RunShell("xdotool key Return");
  ASSERT_TRUE(WaitForMainWindow(pid)) << "the confirmation opens the main window";
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return sim->RequestsJson().find("/proxy/user/getUserWorks") != std::string::npos; }, 15000));
  QImage main;
  const auto deviceTestShows = [&] {
    main = TakeScreen();
    return main.pixelColor(main.width() / 2, top + 344) == QColor(0xEF, 0xF4, 0xF2) &&
           main.pixelColor(main.width() / 2, top + 240) == QColor(Qt::white);
  };
  EXPECT_TRUE(ProcessEventsUntil(deviceTestShows, 60000))
      << "the device test's picture row and its middle picture do not show";
  SaveArtifact(main, "program_device_test");
  // The exam pages' browser is made during the test (its page has a
  // renderer of its own), and none of its windows is mapped before the test
  // is left: nothing of it could show over the test.
  ASSERT_TRUE(ProcessEventsUntil(HasPageRenderer, 60000)) << "the exam pages' browser is not made during the test";
  const unsigned long mainWindow = NativeWindowId(MainWindowOf(pid), false);
  std::string mapped;
  ProcessEventsUntil([&] { return !(mapped = MappedWindowsBesides(mainWindow)).empty(); }, 1500);
  EXPECT_EQ(mapped, "") << "windows mapped besides the main window during the device test";
  // Every window on the way here (the login window, the wait box of the
  // student's lookup, the main window) was shown only once it had its place.
  EXPECT_EQ(maps.MovedWhileMapped(), "") << "windows shown before they had their place";
  EXPECT_EQ(sim->RequestsJson().find("statusCode=701"), std::string::npos) << "the device test is not over yet";
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 189);
}

// The student named on the command line is looked up while the main window
// comes: with the invigilator machine holding that request unanswered, the
// window is there and answers its close button (the exit dialog opens)
// before the login has any answer.
TEST_F(LumovaProgramTest, TheMainWindowAnswersWhileTheCommandLineLoginWaitsForTheInvigilatorMachine) {
  sim->SetFault(R"({"path":"/proxy/user/getUserInfo","mode":"stall","seconds":600})");
  pid_t pid = Start({"20230101"});
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return sim->RequestsJson().find("/proxy/user/getUserInfo") != std::string::npos; }, 30000))
      << "the student is not looked up";
  ASSERT_TRUE(WaitForMainWindow(pid, 60000)) << "no main window while the login waits";
  EXPECT_TRUE(testing_support::OpenExitDialog(pid)) << "the main window does not answer while the login waits";
  TakeScreen("program_login_stalled_exit_dialog");
  EXPECT_EQ(testing_support::ClientLog().find(text::Utf8FromUtf16(u"获取GetExamLogin结果:")), std::string::npos)
      << "the login had its answer before the window answered";
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 189);
}

// While the works of a student from the command line are asked for, the
// main window shows nothing of the device test, which that student skips.
TEST_F(LumovaProgramTest, AStudentOnTheCommandLineSeesNoDeviceTestWhileTheWorksAreAskedFor) {
  sim->SetFault(R"({"path":"/proxy/user/getUserWorks","mode":"stall","seconds":600})");
  pid_t pid = Start({"20230101"});
  ASSERT_TRUE(WaitForMainWindow(pid, 60000)) << "no main window";
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return sim->RequestsJson().find("/proxy/user/getUserWorks") != std::string::npos; }, 60000))
      << "the works are not asked for";
  // The window is painted once its title bar shows (the device test's panel
  // would show in the same paint).
  QImage screen;
  ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        screen = TakeScreen();
        return !screen.isNull() && screen.pixelColor(screen.width() / 3, 10) == QColor(0x51, 0xCC, 0x8C);
      },
      60000))
      << "the main window is not painted";
  SaveArtifact(screen, "program_works_stalled");
  EXPECT_TRUE(testing_support::DeviceTestButtons(screen).empty()) << "the device test's buttons show";
  EXPECT_TRUE(testing_support::DeviceTestButtons(screen, true).empty()) << "the device test's buttons show";
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 189);
}

// The works of a student from the command line name a package that lies on
// the disk already: its digest and the report that it is there do not hold
// back the start page, and the page's requests still follow that report.
TEST_F(LumovaProgramTest, TheStartPageLoadsWhileThePackageOnTheDiskIsSeenTo) {
  const fs::path folder = testing_support::StudentFolder(ProgramFolder(), "examdata");
  fs::create_directories(folder);
  const std::string fetched =
      RunShell("wget -q -O '" + (folder / "exam_1001.zip").string() + "' 'http://127.0.0.1:" + sim->PortText() +
               "/proxy/package/downloadFile?filename=exam_1001.zip' && echo fetched");
  ASSERT_NE(fetched.find("fetched"), std::string::npos) << "no package to lay on the disk";
  sim->SetFault(R"({"path":"/proxy/user/update/isDownload","mode":"stall","seconds":600})");
  pid_t pid = Start({"20230101"});
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return sim->RequestsJson().find("isDownload=301") != std::string::npos; }, 60000))
      << "the package on the disk is not reported: " << sim->RequestsJson();
  // The start page loads while the report is held (the report's line, with
  // its answer or its failure, is logged once its request has ended).
  std::string log;
  EXPECT_TRUE(ProcessEventsUntil(
      [&] {
        log = testing_support::ClientLog();
        return log.find("ZWebPage LoadData") != std::string::npos;
      },
      60000))
      << "the start page does not load:\n"
      << testing_support::ClientLogEnd();
  EXPECT_EQ(log.substr(0, log.find("ZWebPage LoadData")).find("isDownload=301"), std::string::npos)
      << "the start page waited for the package's report:\n"
      << log;

  // The page asks for the exam (the works once more) and its heartbeat;
  // none of its requests reached the invigilator machine before the report.
  Json::Value requests;
  ASSERT_TRUE(ProcessEventsUntil(
      [&] {
        int works = 0;
        if (!JsonParse(sim->RequestsJson(), requests)) return false;
        for (const Json::Value& request : requests) works += request["path"].asString() == "/proxy/user/getUserWorks";
        return works >= 2;
      },
      60000))
      << "the start page does not ask for the exam: " << sim->RequestsJson();
  int worksBeforeReport = 0;
  for (const Json::Value& request : requests) {
    const std::string path = request["path"].asString();
    if (path == "/proxy/user/update/isDownload" && request["query"].asString().find("301") != std::string::npos) {
      break;
    }
    worksBeforeReport += path == "/proxy/user/getUserWorks";
    EXPECT_NE(path, "/proxy/user/status") << "the page's heartbeat came before the package's report";
  }
  EXPECT_EQ(worksBeforeReport, 1) << "the page asked for the exam before the package's report:\n"
                                  << sim->RequestsJson();
  kill(pid, SIGTERM);
  EXPECT_EQ(ExitStatusOf(pid, kEndLimitMs), 189);
}

}  // namespace
