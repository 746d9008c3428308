/*
 * Test helpers that start, find and watch separate processes and X windows. Processes are found by
 * scanning /proc for a given executable, and the waiting helpers poll against a deadline set once
 * on entry, sleeping between probes. Windows are found and driven through xdotool and xwininfo run
 * by RunShell, and their pixels are read through the screen of the test's Qt application.
 * UniqueProductNames builds names tied to this process's pid. AnotherUsersProgram owns one pid
 * from Start until End kills and reaps it.
 */
#include "tests/updater/ProgramProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/process/Process.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

namespace testing_support {

namespace fs = std::filesystem;

// Each /proc entry's exe link is read with an error_code, so an entry that is not a process, or
// whose link cannot be read, is skipped without throwing. The directory name of the first match is
// the pid. The match is exact path equality, so `exe` has to be the resolved absolute path.
pid_t ProcessRunning(const fs::path& exe) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code error;
    fs::path target = fs::read_symlink(entry.path() / "exe", error);
    if (!error && target == exe) return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
  }
  return 0;
}

// Signal 0 only probes whether the pid exists; any nonzero return counts as gone. A child that has
// died but not been reaped still answers the probe.
bool WaitUntilGone(pid_t pid, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Probes every 50 ms; a returned pid of 0 converts to false, so the loop goes on.
pid_t WaitUntilRunning(const fs::path& exe, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (pid_t pid = ProcessRunning(exe)) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// Each pass lists the windows whose name matches `^title$`, a pattern inside single quotes, so the
// title is read as a regular expression and must hold no quote. It then walks the
// newline-separated ids. An id counts only when xwininfo reports it viewable and, if a size is
// given, the geometry text contains "Geometry: WxH". For example, size "400x300" needs "Geometry:
// 400x300".
std::string FindWindow(const std::string& title, const std::string& size, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    std::string ids = RunShell("xdotool search --name '^" + title + "$' 2>/dev/null");
    std::size_t start = 0;
    while (start < ids.size()) {
      std::size_t stop = ids.find('\n', start);
      std::string id = ids.substr(start, stop - start);
      // The last id may have no newline after it; npos then ends the walk instead of wrapping
      // around.
      start = stop == std::string::npos ? ids.size() : stop + 1;
      if (id.empty()) continue;
      std::string geometry = RunShell("xdotool getwindowgeometry " + id + " 2>/dev/null");
      bool mapped = RunShell("xwininfo -id " + id + " 2>/dev/null").find("IsViewable") != std::string::npos;
      if (mapped && (size.empty() || geometry.find("Geometry: " + size) != std::string::npos)) return id;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

// The folder is test-artifacts under LUMOVA_BINARY_DIR, or under the working directory when that
// variable is unset. The import command writes <name>.png there, and its errors are discarded.
void SaveWindowShot(const std::string& id, const std::string& name) {
  const char* binary = std::getenv("LUMOVA_BINARY_DIR");
  fs::path folder = fs::path(binary ? binary : ".") / "test-artifacts";
  fs::create_directories(folder);
  RunShell("import -window " + id + " '" + (folder / (name + ".png")).string() + "' 2>/dev/null");
}

// GuiTestApp runs first so that a QGuiApplication exists before primaryScreen is asked for. The id
// is parsed as the decimal window id that xdotool prints, and a 1x1 grab at (x, y) gives the
// colour. A missing screen, an empty id or a null grab gives an empty string.
std::string PixelOf(const std::string& id, int x, int y) {
  GuiTestApp();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || id.empty()) return {};
  QImage pixel = screen->grabWindow(static_cast<WId>(std::stoul(id)), x, y, 1, 1).toImage();
  if (pixel.isNull()) return {};
  return QColor(pixel.pixel(0, 0)).name().toStdString();
}

QImage WindowPicture(const std::string& id) {
  GuiTestApp();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || id.empty()) return {};
  return screen->grabWindow(static_cast<WId>(std::stoul(id))).toImage();
}

void ClickWindow(const std::string& id, int x, int y) {
  RunShell("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool PressKeyIn(const std::string& id, const std::string& key, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The key goes through the X server's keyboard, press and release alike,
  // to where the focus is. xdotool's --window sends each event that way only
  // while the window has the focus, and as an event of its own to the window
  // otherwise: once the press had closed the window, the release went to a
  // window that was gone, the server kept the key down and repeated it into
  // the next window that took the keyboard.
  while (RunShell("xdotool getwindowfocus -f 2>/dev/null") != id + "\n") {
    // The deadline is checked only after a failed focus probe, so a window that already has the
    // focus gets its key even with timeoutMs 0. getwindowfocus prints the id followed by a
    // newline, which is why the loop compares against id + "\n".
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  RunShell("xdotool key " + key);
  return true;
}

// For example, tag "upd" in process 4242 gives "updproj4242", "updclient4242" and "Upd4242". An
// empty tag leaves the brand as the bare pid. The cast to unsigned char keeps toupper defined for
// bytes above 127.
UniqueProductNames::UniqueProductNames(const std::string& tag) {
  const std::string id = std::to_string(getpid());
  project = tag + "proj" + id;
  client = tag + "client" + id;
  std::string capitalised = tag;
  if (!capitalised.empty()) capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(tag[0])));
  brand = capitalised + id;
}

// The names are spliced in without escaping, and `more` must start with its own comma. For
// example, more ",\"x\":1" ends the text with "brandname":"Upd4242","x":1}.
std::string UniqueProductNames::Configuration(const std::string& more) const {
  return "{\"projectname\":\"" + project + "\",\"appname\":\"" + client + "\",\"brandname\":\"" + brand + "\"" + more +
         "}";
}

// Any earlier program is ended first, so the object holds one pid at a time. setpriv switches to
// uid and gid 65534, clears the supplementary groups and execs in place, so the spawned pid
// becomes exe's pid. Success then means a process running exe shows up in /proc within timeoutMs.
bool AnotherUsersProgram::Start(const fs::path& exe, int timeoutMs) {
  End();
  auto spawned =
      process::Spawn("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", exe.string(), "60"});
  if (!spawned) return false;
  m_pid = *spawned;
  return WaitUntilRunning(exe, timeoutMs) != 0;
}

// The blocking waitpid after SIGKILL reaps the child so that no zombie is left. Resetting the pid
// to 0 makes a second End, including the destructor's, do nothing.
void AnotherUsersProgram::End() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
  m_pid = 0;
}

// After End the pid is 0, so this returns false without sending a probe.
bool AnotherUsersProgram::Alive() const { return m_pid > 0 && kill(m_pid, 0) == 0; }

}  // namespace testing_support
