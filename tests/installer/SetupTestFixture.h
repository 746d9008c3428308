/*
 * Gives the install and uninstall tests a private machine: SetUp points the registry, programs
 * menu, autostart folder and home at one temporary folder through environment variables and
 * registers a window that records the setup engines' messages. Set saves each variable's old value
 * in m_saved, and TearDown destroys the window and restores those values. WaitForMessages turns
 * the event loop until the recorded messages arrive, and Count and Messages then read them.
 */
#pragma once

// A private machine for the install and uninstall tests: registry, programs
// menu, autostart folder and the user's home under one temporary folder, and
// a window that records the engines' messages.

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "installer/registry/SetupProductNames.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"

namespace setup_testing {

struct Message {
  UINT number;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Message& other) const {
    return number == other.number && wParam == other.wParam && lParam == other.lParam;
  }
};

// The four names the setup programs are shipped with, in the order the SetupProductNames aggregate
// takes them.
inline SetupProductNames ShippedNames() { return {u"student", u"Lumova", u"Lumova", u"Lumova"}; }

class SetupTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Set("LUMOVA_REGISTRY_ROOT", (m_dir / "registry").string());
    Set("LUMOVA_APPLICATIONS_DIR", (m_dir / "applications").string());
    Set("LUMOVA_AUTOSTART_DIR", (m_dir / "autostart").string());
    Set("HOME", (m_dir / "home").string());
    // These variables are removed for the test, so a redirect left in the outer environment cannot
    // lead the engines out of the private folder.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "SUDO_UID", "PKEXEC_UID"}) Set(name, std::nullopt);
    std::filesystem::create_directories(m_dir / "home/Desktop");
    testing_support::GuiTestApp();
    m_widget = new QWidget;
    m_window = RegisterWindow(m_widget, [this](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      // Only messages numbered 0x7F2 to 0x7F4, 1025 and 1026 are recorded; all the others go to
      // the default handling unrecorded.
      if ((message >= 0x7F2 && message <= 0x7F4) || message == 1025 || message == 1026)
        m_messages.push_back({message, w, l});
      return DefWindowProc(hwnd, message, w, l);
    });
  }

  void TearDown() override {
    DestroyWindow(m_window);
    // Restored newest first, so a variable set twice ends with the value it had before the first
    // Set.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

  void Set(const std::string& name, std::optional<std::string> value) {
    const char* old = std::getenv(name.c_str());
    // The old value is saved before the change, and an unset variable is saved as nullopt so that
    // TearDown removes it again.
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

  // Turns the event loop until `count` messages numbered `number` arrived.
  bool WaitForMessages(UINT number, int count = 1) {
    // Gives up after 30 seconds and then returns false.
    return testing_support::ProcessEventsUntil([&] { return Count(number) >= count; }, 30000);
  }

  int Count(UINT number) const {
    int count = 0;
    for (const Message& m : m_messages) count += m.number == number;
    return count;
  }

  std::vector<Message> Messages(UINT number) const {
    std::vector<Message> selected;
    for (const Message& m : m_messages) {
      if (m.number == number) selected.push_back(m);
    }
    return selected;
  }

  // The desktop folder lies under the private home, where SetUp has already created it.
  std::filesystem::path Desktop() const { return m_dir / "home/Desktop"; }
  std::filesystem::path Programs() const { return m_dir / "applications"; }

  testing_support::TempDir m_dir;
  QWidget* m_widget = nullptr;
  HWND m_window = nullptr;
  std::vector<Message> m_messages;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}  // namespace setup_testing
