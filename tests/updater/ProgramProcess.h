#pragma once

// Watching a setup program that a test started as its own process (and the
// copies it starts of itself).

#include <sys/types.h>

#include <filesystem>
#include <string>

#include <QImage>

namespace testing_support {

// The pid of a process running the executable `exe`; 0 when none does.
pid_t ProcessRunning(const std::filesystem::path& exe);
// Waits until `pid` has ended; false at the deadline.
bool WaitUntilGone(pid_t pid, int timeoutMs);
// Waits until `exe` runs; its pid, or 0 at the deadline.
pid_t WaitUntilRunning(const std::filesystem::path& exe, int timeoutMs);

// The X id of the first mapped window titled `title` (optionally of the
// given size "WxH"), waited for; empty at the deadline.
std::string FindWindow(const std::string& title, const std::string& size = "", int timeoutMs = 15000);
// Saves a screenshot of the window into the build's test-artifacts folder.
void SaveWindowShot(const std::string& id, const std::string& name);
// The colour (as "#rrggbb") of the window's pixel at (x, y), read from the
// X server without grabbing it (the test's Qt application is made on first
// use).
std::string PixelOf(const std::string& id, int x, int y);
// The window's picture as the X server has it, in one grab; null when the
// window is not there.
QImage WindowPicture(const std::string& id);
// Clicks the window at (x, y).
void ClickWindow(const std::string& id, int x, int y);
// Waits until the window has the keyboard (the X server's input focus, which
// a box takes as it shows) and presses and releases `key` (an xdotool key
// name) there, as a keyboard does; false, with no key pressed, when the
// window does not get the keyboard in time.
bool PressKeyIn(const std::string& id, const std::string& key, int timeoutMs = 15000);

// A product's names unique to this test process, so that no real program is
// ever waited for or ended: the project "<tag>proj<pid>", the client
// "<tag>client<pid>" and the brand "<Tag><pid>" (the tag capitalised).
struct UniqueProductNames {
  explicit UniqueProductNames(const std::string& tag);
  // The project configuration naming the three, with `more` members (each
  // ",\"name\":value") at its end.
  std::string Configuration(const std::string& more = "") const;
  std::string project;
  std::string client;
  std::string brand;
};

// A program another user runs, as the setup programs meet a student's exam
// client: `exe 60` as the unprivileged user and group 65534. Ended (killed
// and reaped) by End or when the object goes.
class AnotherUsersProgram {
 public:
  AnotherUsersProgram() = default;
  ~AnotherUsersProgram() { End(); }
  AnotherUsersProgram(const AnotherUsersProgram&) = delete;
  AnotherUsersProgram& operator=(const AnotherUsersProgram&) = delete;

  // Starts it and waits until it runs; false at the deadline.
  bool Start(const std::filesystem::path& exe, int timeoutMs = 10000);
  void End();
  // True while it has not ended.
  bool Alive() const;

 private:
  pid_t m_pid = 0;
};

}  // namespace testing_support
