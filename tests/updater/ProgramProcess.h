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

}  // namespace testing_support
