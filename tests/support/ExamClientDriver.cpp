#include "tests/support/ExamClientDriver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <queue>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowPlacement.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

bool Near(QRgb pixel, QColor colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

}  // namespace

fs::path ClientProgramFolder() { return BuildPath("client/program"); }

void PrepareClientProgramFolder(int port) {
  const fs::path folder = ClientProgramFolder();
  for (const char* part : {"Audio", "examdata", "Log", "Down", "NetImg"}) fs::remove_all(folder / part);
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder / "Html" / "student" / "data", ignored)) {
    fs::remove_all(entry.path());
  }
  fs::remove(folder / "LogConfig.txt");
  // The log tells what went wrong when a test fails.
  std::ofstream(folder / "LogConfig.txt");
  std::ofstream(folder / "ProxyConfigInfo.json", std::ios::trunc)
      << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << port << R"("})";
}

bool HasVisibleWindow(pid_t pid) { return CountVisibleWindows(pid) > 0; }

int CountVisibleWindows(pid_t pid) {
  int count = 0;
  EnumWindows([&](HWND hwnd) {
    if (GetWindowProcessId(hwnd) == static_cast<DWORD>(pid) && IsWindowVisible(hwnd)) ++count;
    return true;
  });
  return count;
}

bool HasKeyboard(pid_t pid) {
  std::string focus = RunShell("xdotool getwindowfocus -f 2>/dev/null");
  while (!focus.empty() && (focus.back() == '\n' || focus.back() == ' ')) focus.pop_back();
  bool found = false;
  EnumWindows([&](HWND hwnd) {
    if (GetWindowProcessId(hwnd) == static_cast<DWORD>(pid) && IsWindowVisible(hwnd) &&
        std::to_string(NativeWindowId(hwnd, false)) == focus) {
      found = true;
    }
    return !found;
  });
  return found;
}

QImage TakeScreen(const std::string& name) {
  QImage image;
  if (name.empty()) {
    // A picture only looked at comes through a pipe: a file would be in the
    // build's artifact folder, where every test running at the same time
    // takes its pictures, and one test would read another's screen.
    const std::string png = RunShell("import -window root png:-");
    image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
  } else {
    const fs::path path = BuildPath("test-artifacts") / (name + ".png");
    fs::create_directories(path.parent_path());
    RunShell("import -window root '" + path.string() + "'");
    image.load(QString::fromStdString(path.string()));
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

void ClickScreen(int x, int y) {
  ParkMouse();  // a synchronous move to the place the pointer is already at would wait
  RunShell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// A synchronous move waits until the pointer moves: it first goes elsewhere.
void ParkMouse() { RunShell("xdotool mousemove 0 0 mousemove --sync 1 1"); }

void PressKey(const std::string& key) { RunShell("xdotool key " + key); }

void TypeText(const std::string& text) { RunShell("xdotool type --delay 30 '" + text + "'"); }

std::vector<QRect> FindColourBoxes(const QImage& picture, QColor colour, QRect region, int minPixels, int tolerance) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  region = region.intersected(image.rect());
  const int w = region.width();
  const int h = region.height();
  std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
  auto at = [&](int x, int y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(region.top() + y));
    return Near(line[region.left() + x], colour, tolerance);
  };
  std::vector<QRect> boxes;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (seen[static_cast<std::size_t>(y) * w + x] || !at(x, y)) continue;
      // One connected place of the colour (4-neighbourhood).
      int count = 0;
      QRect box(x, y, 1, 1);
      std::queue<QPoint> open;
      open.push(QPoint(x, y));
      seen[static_cast<std::size_t>(y) * w + x] = 1;
      while (!open.empty()) {
        const QPoint p = open.front();
        open.pop();
        ++count;
        box = box.united(QRect(p, QSize(1, 1)));
        const QPoint next[] = {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
        for (const QPoint& n : next) {
          if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h) continue;
          char& mark = seen[static_cast<std::size_t>(n.y()) * w + n.x()];
          if (mark || !at(n.x(), n.y())) continue;
          mark = 1;
          open.push(n);
        }
      }
      if (count >= minPixels) boxes.push_back(box.translated(region.topLeft()));
    }
  }
  std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) {
    return a.left() != b.left() ? a.left() < b.left() : a.top() < b.top();
  });
  return boxes;
}

int CountColour(const QImage& image, QColor colour, QRect region, int tolerance) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  region = region.intersected(rgb.rect());
  int count = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = region.left(); x <= region.right(); ++x) count += Near(line[x], colour, tolerance);
  }
  return count;
}

int ChangedPixels(const QImage& a, const QImage& b, const QRect& region) {
  int changed = 0;
  for (int y = region.top(); y <= region.bottom(); y += 2) {
    for (int x = region.left(); x <= region.right(); x += 2) changed += a.pixel(x, y) != b.pixel(x, y);
  }
  return changed * 4;
}

ExamClientProcess::~ExamClientProcess() { Kill(); }

bool ExamClientProcess::Start(const std::vector<std::string>& args) {
  Kill();
  std::optional<pid_t> pid = process::Spawn((ClientProgramFolder() / "Lumova").string(), args);
  m_pid = pid.value_or(-1);
  m_reaped = false;
  return m_pid > 0;
}

int ExamClientProcess::WaitForExit(int timeoutMs) {
  if (m_pid <= 0) return -1;
  int status = 0;
  if (!process::WaitForChild(m_pid, timeoutMs, &status)) return -1;
  m_reaped = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ExamClientProcess::Kill() {
  if (m_pid <= 0 || m_reaped) return;
  if (WaitForExit(0) == -1) {
    ::kill(m_pid, SIGKILL);
    WaitForExit(10000);
  }
}

namespace client_places {

namespace {
int LoginLeft() { return (kScreenWidth - 1024) / 2; }
int LoginTop() { return (kScreenHeight - 768) / 2; }
}  // namespace

QPoint LoginNumberEdit() { return {LoginLeft() + 555, LoginTop() + 432}; }
QPoint LoginConfirm() { return {LoginLeft() + 516, LoginTop() + 537}; }
QPoint LoginStep2NumberEdit() { return {LoginLeft() + 452, LoginTop() + 501}; }
QPoint MainWindowClose() { return {kScreenWidth - 27, 26}; }
QPoint ExitPasswordEdit() { return {(kScreenWidth - 350) / 2 + 240, (kScreenHeight - 250) / 2 + 80}; }
// The right half of the dialog's bottom row (50 high, two buttons).
QPoint MessageBoxOk() { return {(kScreenWidth - 300) / 2 + 139, (kScreenHeight - 250) / 2 + 215}; }
QPoint ExitPasswordCancel() { return {(kScreenWidth - 350) / 2 + 262, (kScreenHeight - 250) / 2 + 225}; }
// Right of the student column (180 wide), below the title bar (50 high).
QRect PageArea() { return QRect(180, 50, kScreenWidth - 180, kScreenHeight - 50); }

}  // namespace client_places

void EnterLoginNumber(const std::string& number) {
  ClickScreen(client_places::LoginNumberEdit().x(), client_places::LoginNumberEdit().y());
  TypeText(number);
  ClickScreen(client_places::LoginConfirm().x(), client_places::LoginConfirm().y());
}

void RepeatLoginNumber(const std::string& number) {
  ClickScreen(client_places::LoginStep2NumberEdit().x(), client_places::LoginStep2NumberEdit().y());
  TypeText(number);
}

bool WaitForLoginStep2(const QImage& step1, int timeoutMs) {
  const QRect login(client_places::LoginNumberEdit() - QPoint(555, 432), QSize(1024, 768));
  return ProcessEventsUntil([&] { return ChangedPixels(step1, TakeScreen(), login) > 5000; }, timeoutMs);
}

std::vector<QRect> DeviceTestButtons(const QImage& screen, bool disabled) {
  static const QImage skin(QString::fromStdString((ClientProgramFolder() / "skin/Images1/player/BtnBk.png").string()));
  if (skin.isNull()) return {};
  const QColor colour = skin.pixelColor(8, disabled ? 112 : 16);
  std::vector<QRect> boxes = FindColourBoxes(screen, colour, client_places::PageArea(), 3000, 6);
  std::erase_if(boxes, [](const QRect& box) { return box.height() < 30 || box.height() > 60; });
  return boxes;
}

namespace {

QRect PagePrimaryButtonNow() {
  const std::vector<QRect> boxes = FindColourBoxes(TakeScreen(), kPagePrimaryButton, client_places::PageArea(), 2000);
  return boxes.empty() ? QRect() : boxes.front();
}

}  // namespace

QRect WaitForPagePrimaryButton(int timeoutMs) {
  // A button counts once it stays where it is (a page that is still being
  // laid out may move it).
  QRect found;
  ProcessEventsUntil(
      [&] {
        ParkMouse();
        const QRect last = found;
        found = PagePrimaryButtonNow();
        return !found.isEmpty() && found == last;
      },
      timeoutMs);
  return found;
}

bool ClickPagePrimaryButton(int timeoutMs) {
  // However loaded the machine, a page that took the click has answered it
  // long before this: a button unchanged all this time was not clicked.
  constexpr int kUntakenAfterMs = 30000;
  // What the page showed when a click gave up, for whoever reads the failure.
  const auto keepScreen = [](int attempt, const char* what) {
    SaveArtifact(TakeScreen(),
                 std::string(program_invocation_short_name) + "_click_" + std::to_string(attempt) + "_" + what);
  };
  for (int attempt = 0; attempt < 2; ++attempt) {
    const QRect button = WaitForPagePrimaryButton(timeoutMs);
    if (button.isEmpty()) {
      keepScreen(attempt, "no_button");
      return false;
    }
    const QImage before = TakeScreen().copy(button);
    ClickScreen(button.center().x(), button.center().y());
    // The page answers a click by taking the button away or putting another
    // one (another text) in its place.
    if (ProcessEventsUntil(
            [&] {
              ParkMouse();
              const QImage screen = TakeScreen();
              const std::vector<QRect> boxes =
                  FindColourBoxes(screen, kPagePrimaryButton, client_places::PageArea(), 2000);
              return boxes.empty() || boxes.front() != button || screen.copy(button) != before;
            },
            kUntakenAfterMs)) {
      return true;
    }
    keepScreen(attempt, "not_taken");
  }
  return false;
}

bool DrivePagesUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    ClickPagePrimaryButton(1500);
  }
  return done();
}

std::string ClientLog() {
  fs::path newest;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(StudentFolder(ClientProgramFolder(), "Log"), ignored)) {
    if (newest.empty() || entry.path().filename() > newest.filename()) newest = entry.path();
  }
  if (newest.empty()) return {};
  // The log is written in the ANSI code page.
  return text::Utf8FromUtf16(text::Utf16FromAnsi(ReadBytes(newest)));
}

std::string ClientLogEnd(std::size_t chars) {
  const std::string log = ClientLog();
  if (log.empty()) return "(no log)";
  return log.substr(log.size() > chars ? log.size() - chars : 0);
}

bool OpenExitDialog(pid_t pid) {
  // A click that comes while the main window is busy (disabled behind a
  // wait window, its page's view just being made) is lost: it is given
  // again until the dialog opens. A click on the main window while the
  // dialog is open does nothing.
  bool opened = false;
  for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
    const int windows = CountVisibleWindows(pid);
    ClickScreen(client_places::MainWindowClose().x(), client_places::MainWindowClose().y());
    opened = ProcessEventsUntil([&] { return CountVisibleWindows(pid) > windows; }, 10000);
  }
  return opened;
}

bool LeaveWithExitPassword(pid_t pid, const std::string& password, const std::string& artifact) {
  const QImage before = TakeScreen();
  if (!OpenExitDialog(pid)) return false;
  // The dialog (350 x 250, centred) takes the keyboard once it is painted:
  // its place on the screen no longer shows what it covers.
  const QRect dialog((kScreenWidth - 350) / 2, (kScreenHeight - 250) / 2, 350, 250);
  if (!ProcessEventsUntil([&] { return ChangedPixels(before, TakeScreen(), dialog) > 20000; }, 30000)) return false;
  TakeScreen(artifact);
  ClickScreen(client_places::ExitPasswordEdit().x(), client_places::ExitPasswordEdit().y());
  // The X server hands the keys to the window with the focus in the order
  // they are made: Return comes after the whole password.
  TypeText(password);
  PressKey("Return");
  return true;
}

MicrophoneSpeech::MicrophoneSpeech(const std::string& text) {
  TempDir dir;
  MakeSpeechWav(dir / "speech.wav", text);
  m_samples = WavSamples(dir / "speech.wav");
  // A short pause between two repetitions.
  m_samples += std::string(16000, '\0');
  // A microphone taken away leaves the pipe without its reader: writing
  // then fails (EPIPE) instead of ending the test program.
  std::signal(SIGPIPE, SIG_IGN);
  const char* fifoPath = std::getenv("LUMOVA_TEST_MIC_FIFO");
  m_fifo = fifoPath ? fifoPath : "";
  m_thread = std::thread([this, fifo = m_fifo] {
    if (fifo.empty()) return;
    // Never blocks: what the sound server does not take while no one
    // records is dropped, as a real microphone's sound would be. A pipe
    // whose reader went (the microphone was taken away) is opened again
    // once it is back.
    int fd = -1;
    // 100 ms of 16 kHz mono 16-bit samples at a time, at the pace of time.
    constexpr std::size_t kChunk = 3200;
    auto next = std::chrono::steady_clock::now();
    std::size_t offset = 0;
    while (!m_stop) {
      if (fd < 0) fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (offset >= m_samples.size()) offset = 0;
      const std::size_t n = std::min(kChunk, m_samples.size() - offset);
      // Sound that no one took is not kept for later (the sound server
      // reads the pipe only while someone records): a recording hears what
      // is said while it runs, not a backlog.
      int queued = 0;
      if (fd < 0 || (::ioctl(fd, FIONREAD, &queued) == 0 && queued > static_cast<int>(kChunk))) {
        // skip this chunk
      } else if (::write(fd, m_samples.data() + offset, n) < 0 && errno != EAGAIN) {
        ::close(fd);
        fd = -1;
      }
      offset += n;
      next += std::chrono::milliseconds(100);
      std::this_thread::sleep_until(next);
    }
    if (fd >= 0) ::close(fd);
  });
}

MicrophoneSpeech::~MicrophoneSpeech() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  // What no one took is taken away, so that the next test's recording does
  // not hear the end of this speech.
  if (m_fifo.empty()) return;
  int fd = ::open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  ::close(fd);
}

}  // namespace testing_support
