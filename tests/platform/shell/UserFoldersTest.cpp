/*
 * Checks how the shell's folder lookups resolve from the environment. Each test starts with HOME
 * pointed at a fresh temporary directory and the other variables the lookups read removed, so only
 * what the test sets counts. The desktop comes from user-dirs.dirs under the config folder
 * (XDG_CONFIG_HOME, else ~/.config) with $HOME expanded, else HOME/Desktop, and the data folders
 * follow XDG_DATA_HOME. When running as root, SUDO_UID or PKEXEC_UID can name another user whose
 * folders are then used. SetUp must run before any lookup, and TearDown puts every saved variable
 * back, unsetting those that were absent.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/shell/UserFolders.h"
#include "tests/support/TempDir.h"

using namespace shell;

namespace {

// Keeps the variables the folders depend on and restores them afterwards.
class UserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // A variable absent at the start is saved as nullopt, so TearDown unsets it instead of
      // setting it to an empty string.
      m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    // HOME is set only after the loop has removed it, so every test sees the temporary directory
    // as its home.
    setenv("HOME", m_home.Path().c_str(), 1);
  }
  void TearDown() override {
    for (auto& [name, value] : m_saved) {
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
    }
  }

  // Every variable any test here changes must be listed, or its value would leak into later tests.
  static constexpr const char* kNames[] = {"HOME",       "XDG_CONFIG_HOME",         "XDG_DATA_HOME",       "SUDO_UID",
                                           "PKEXEC_UID", "LUMOVA_APPLICATIONS_DIR", "LUMOVA_AUTOSTART_DIR"};
  std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
  // The home folder for every test; files the tests write land under it and go with it.
  testing_support::TempDir m_home;
};

TEST_F(UserFoldersTest, TheDesktopComesFromUserDirsElseTheHomeFolder) {
  std::string home = m_home.Path().string();
  EXPECT_EQ(DesktopFolder(), home + "/Desktop");
  // Comment lines are skipped and $HOME in the value expands to the home folder, giving home +
  // "/桌面".
  testing_support::WriteBytes(m_home / ".config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
  EXPECT_EQ(DesktopFolder(), home + "/桌面");
  testing_support::WriteBytes(m_home / "cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
  // With XDG_CONFIG_HOME set, user-dirs.dirs is read from there instead of ~/.config, and an
  // absolute value is taken as is.
  setenv("XDG_CONFIG_HOME", (m_home / "cfg").c_str(), 1);
  EXPECT_EQ(DesktopFolder(), "/srv/desk");
  EXPECT_EQ(UserDataFolder(), home + "/.local/share");
  setenv("XDG_DATA_HOME", "/data", 1);
  // The quick launch folder is built under the data folder: XDG_DATA_HOME "/data" gives
  // "/data/lumova/Quick Launch".
  EXPECT_EQ(QuickLaunchFolder(), "/data/lumova/Quick Launch");
}

TEST_F(UserFoldersTest, UnderSudoOrPkexecTheInvokingUsersFoldersAreUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "the invoking user counts only for root";
  passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  std::string nobodyHome = nobody->pw_dir;
  setenv("XDG_DATA_HOME", "/root-data", 1);  // root's environment, not the user's
  setenv("SUDO_UID", std::to_string(nobody->pw_uid).c_str(), 1);
  ActingUser user = GetActingUser();
  // isCaller false means the named user's folders are used, so root's XDG_DATA_HOME is ignored, as
  // the next two checks show.
  EXPECT_FALSE(user.isCaller);
  EXPECT_EQ(user.uid, nobody->pw_uid);
  EXPECT_EQ(DesktopFolder(), nobodyHome + "/Desktop");
  EXPECT_EQ(UserDataFolder(), nobodyHome + "/.local/share");
  setenv("SUDO_UID", "0", 1);  // root itself, or garbage: the caller
  EXPECT_TRUE(GetActingUser().isCaller);
  // A PKEXEC_UID that does not parse as a number also leaves the caller as the acting user.
  setenv("PKEXEC_UID", "x12", 1);
  EXPECT_TRUE(GetActingUser().isCaller);
}

TEST_F(UserFoldersTest, SystemFoldersCanBeMovedForTests) {
  // Without the override variables, the fixed system locations are returned.
  EXPECT_EQ(ProgramsMenuFolder(), "/usr/share/applications");
  EXPECT_EQ(AutostartFolder(), "/etc/xdg/autostart");
  setenv("LUMOVA_APPLICATIONS_DIR", "/tmp/apps", 1);
  setenv("LUMOVA_AUTOSTART_DIR", "/tmp/auto", 1);
  EXPECT_EQ(ProgramsMenuFolder(), "/tmp/apps");
  EXPECT_EQ(AutostartFolder(), "/tmp/auto");
}

}  // namespace
