#include <gtest/gtest.h>

#include <QWidget>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/text/TextCodec.h"
#include "platform/window/CrossProcessMessages.h"
#include "platform/window/DockWindows.h"
#include "platform/window/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowPlacement.h"
#include "platform/window/WindowProperty.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

extern char** environ;

using testing_support::GuiTestApp;
using testing_support::RunShell;

namespace {

// The peer process with a line-reading pipe on its standard output.
class Peer {
 public:
  explicit Peer(std::vector<std::string> args) {
    args.insert(args.begin(), WINDOW_PEER_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    m_out = out[0];
  }
  ~Peer() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
  }

  // The next line, or empty after the deadline.
  std::string ReadLine(int timeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      auto newline = m_buffer.find('\n');
      if (newline != std::string::npos) {
        std::string line = m_buffer.substr(0, newline);
        m_buffer.erase(0, newline + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd fd{m_out, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[256];
      ssize_t n = read(m_out, chunk, sizeof chunk);
      if (n <= 0) return {};
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }

  // The X11 id from the "ready <id>" line.
  unsigned long WaitReady() {
    std::string line = ReadLine();
    if (line.rfind("ready ", 0) != 0) return 0;
    return std::stoul(line.substr(6));
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_buffer;
};

std::vector<HWND> WindowsWithProperty(const CString& name) {
  std::vector<HWND> found;
  EnumWindows([&](HWND hwnd) {
    if (GetProp(hwnd, name) != 0) found.push_back(hwnd);
    return true;
  });
  return found;
}

class CrossProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
  std::string PropertyName() const { return "DEFAULTMARK_PAPYRA_test" + std::to_string(getpid()); }
};

TEST_F(CrossProcessTest, APropertySetByAnotherProcessIsFoundHiddenOrShown) {
  for (const char* visibility : {"hidden", "shown"}) {
    SCOPED_TRACE(visibility);
    Peer peer({"property", PropertyName(), "20180823", visibility, "1065"});
    unsigned long id = peer.WaitReady();
    ASSERT_NE(id, 0u);
    CString name(text::Utf16FromUtf8(PropertyName()));
    std::vector<HWND> found = WindowsWithProperty(name);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(NativeWindowId(found[0], false), id);
    EXPECT_EQ(GetProp(found[0], name), 20180823);
    EXPECT_EQ(IsWindowVisible(found[0]), std::string(visibility) == "shown");
    EXPECT_NE(GetWindowProcessId(found[0]), static_cast<DWORD>(getpid()));
    std::string xprop = RunShell("xprop -id " + std::to_string(id) + " " + PropertyName());
    EXPECT_NE(xprop.find("= 20180823"), std::string::npos) << xprop;
  }
}

TEST_F(CrossProcessTest, OnlyTheNumbersMeantToCrossProcessesArrive) {
  Peer peer({"property", PropertyName(), "5", "hidden", "1065"});
  ASSERT_NE(peer.WaitReady(), 0u);
  std::vector<HWND> found = WindowsWithProperty(CString(text::Utf16FromUtf8(PropertyName())));
  ASSERT_EQ(found.size(), 1u);
  AllowCrossProcessMessage(1065);
  // A sender refuses numbers it has not been told may cross.
  EXPECT_FALSE(PostMessage(found[0], WM_USER + 2, 1, 2));
  // A receiver ignores numbers it does not accept, whatever the sender allows.
  AllowCrossProcessMessage(WM_USER + 1);
  EXPECT_TRUE(PostMessage(found[0], WM_USER + 1, 1, 2));
  EXPECT_TRUE(PostMessage(found[0], 1065, -1, 7));
  EXPECT_EQ(peer.ReadLine(), "message 1065 -1 7");
  EXPECT_EQ(peer.ReadLine(500), "");
}

TEST_F(CrossProcessTest, OurOwnHiddenWindowCarriesItsPropertyOnTheDisplay) {
  auto* widget = new QWidget;
  HWND hwnd = HwndFromWidget(widget);
  CString name(text::Utf16FromUtf8(PropertyName() + "_own"));
  ASSERT_TRUE(SetProp(hwnd, name, 42));
  std::vector<HWND> found = WindowsWithProperty(name);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], hwnd);  // our own window comes back as our handle
  std::string xprop = RunShell("xprop -id " + std::to_string(NativeWindowId(hwnd, false)) + " " +
                               PropertyName() + "_own");
  EXPECT_NE(xprop.find("= 42"), std::string::npos) << xprop;
  EXPECT_TRUE(RemoveProp(hwnd, name));
  EXPECT_EQ(GetProp(hwnd, name), 0);
  DestroyWindow(hwnd);
}

TEST_F(CrossProcessTest, DockWindowsAreUnmappedAndMappedAgain) {
  Peer peer({"dock"});
  unsigned long id = peer.WaitReady();
  ASSERT_NE(id, 0u);
  auto mapState = [&] {
    return RunShell("xwininfo -id " + std::to_string(id) + " | grep 'Map State'");
  };
  ASSERT_NE(mapState().find("IsViewable"), std::string::npos);
  EXPECT_GE(SetDockWindowsVisible(false), 1);
  EXPECT_NE(mapState().find("IsUnMapped"), std::string::npos) << mapState();
  EXPECT_GE(SetDockWindowsVisible(true), 1);
  EXPECT_NE(mapState().find("IsViewable"), std::string::npos) << mapState();
}

}  // namespace
