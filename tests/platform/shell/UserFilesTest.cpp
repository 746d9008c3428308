// Files in a student's own folders, written by a program that runs as root
// for that student (PKEXEC_UID): the student, a real account, sets up their
// folders as they like - user-dirs.dirs naming any folder, links to folders
// and files of root's, a pipe for a settings file - and root must neither
// write nor remove anything outside what the student may change, nor make
// anything of root's in the student's home, nor hang.

#include "platform/shell/UserFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "platform/shell/UserFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestAccount.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ScopedVariable;
using testing_support::TempDir;
using testing_support::TestAccount;
using testing_support::WriteBytes;

struct Owner {
  bool exists = false;
  uid_t uid = 0;
  mode_t mode = 0;
};

Owner OwnerOf(const fs::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {};
  return {true, st.st_uid, static_cast<mode_t>(st.st_mode & 07777)};
}

// The desktop folder, asked for with a deadline: a read that waits on what
// the student set up fails the test instead of hanging it.
std::string DesktopFolderWithin(int seconds, const std::function<void()>& unblock) {
  auto asked = std::async(std::launch::async, [] { return shell::DesktopFolder(); });
  if (asked.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) return asked.get();
  unblock();
  asked.wait();
  return "<hung>";
}

class UserFilesTest : public testing::Test {
 protected:
  UserFilesTest()
      : pkexec("PKEXEC_UID", std::nullopt),
        sudo("SUDO_UID", std::nullopt),
        configHome("XDG_CONFIG_HOME", std::nullopt),
        student("uf", dir / "home") {}

  void SetUp() override {
    if (!student.Made()) GTEST_SKIP() << "needs root to make a student account";
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // A folder of root's that everybody may read, and one nobody else may.
    fs::create_directories(dir / "system");
    fs::permissions(dir / "system", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    WriteBytes(dir / "system/keep", "root's");
    fs::create_directories(dir / "rootonly");
    fs::permissions(dir / "rootonly", fs::perms::owner_all);
    WriteBytes(dir / "rootonly/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + (dir / "system").string() + "\"\n");
    setenv("PKEXEC_UID", std::to_string(student.Uid()).c_str(), 1);
  }

  // Makes a file or folder as the student would: theirs.
  void AsStudent(const fs::path& path) { lchown(path.c_str(), student.Uid(), student.Gid()); }
  void StudentFolder(const fs::path& path) {
    fs::create_directories(path);
    AsStudent(path);
  }
  void StudentFile(const fs::path& path, const std::string& bytes) {
    WriteBytes(path, bytes);
    AsStudent(path);
  }

  // Nothing of root's below the student's home.
  void ExpectNothingOfRootsInTheHome() {
    for (const auto& entry : fs::recursive_directory_iterator(student.Home())) {
      EXPECT_EQ(OwnerOf(entry.path()).uid, student.Uid()) << entry.path();
    }
  }

  TempDir dir;
  ScopedVariable pkexec, sudo, configHome;
  TestAccount student;
};

TEST_F(UserFilesTest, ALinkGoesOnlyWhereTheStudentMayWriteAndIsTheirs) {
  const fs::path home = student.Home();
  struct Case {
    const char* setup;
    std::function<void()> prepare;
    std::string desktop;  // what the student's settings name
    bool written;         // the link is on that desktop, the student's
  };
  const Case cases[] = {
      {"the desktop user-dirs.dirs names",
       [&] {
         StudentFolder(home / ".config");
         StudentFile(home / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
         StudentFolder(home / "桌面");
       },
       (home / "桌面").string(), true},
      {"user-dirs.dirs names a folder only root may enter",
       [&] {
         StudentFile(home / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + (dir / "rootonly").string() + "\"\n");
       },
       (dir / "rootonly").string(), false},
      {"the desktop is a link to a folder of root's",
       [&] {
         fs::remove(home / ".config/user-dirs.dirs");
         fs::create_symlink(dir / "system", home / "Desktop");
         AsStudent(home / "Desktop");
       },
       (home / "Desktop").string(), false},
      {"user-dirs.dirs is a link to a file only root may read",
       [&] {
         fs::remove(home / "Desktop");
         StudentFolder(home / "Desktop");
         fs::create_symlink(dir / "rootonly/user-dirs.dirs", home / ".config/user-dirs.dirs");
         AsStudent(home / ".config/user-dirs.dirs");
       },
       (home / "Desktop").string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    c.prepare();
    const std::string desktop = shell::DesktopFolder();
    EXPECT_EQ(desktop, c.desktop);
    const fs::path link = fs::path(desktop) / "Lumo考试.desktop";
    EXPECT_EQ(shell::WriteUserFile(link.string(), "[Desktop Entry]\n", 0755, false).Ok(), c.written);
    if (c.written) {
      EXPECT_EQ(ReadBytes(link), "[Desktop Entry]\n");
      EXPECT_EQ(OwnerOf(link).uid, student.Uid());
      EXPECT_EQ(OwnerOf(link).mode, 0755u);
      fs::remove(link);
    }
    EXPECT_FALSE(fs::exists(dir / "rootonly/Lumo考试.desktop"));
    EXPECT_FALSE(fs::exists(dir / "system/Lumo考试.desktop"));
  }
  ExpectNothingOfRootsInTheHome();
}

TEST_F(UserFilesTest, ASettingsFileThatIsAPipeIsNotWaitedOn) {
  StudentFolder(student.Home() / ".config");
  const fs::path settings = student.Home() / ".config/user-dirs.dirs";
  ASSERT_EQ(mkfifo(settings.c_str(), 0644), 0);
  AsStudent(settings);
  // Opening the pipe for writing lets a reader that waits on it go.
  auto unblock = [&] {
    int fd = open(settings.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  };
  EXPECT_EQ(DesktopFolderWithin(20, unblock), (student.Home() / "Desktop").string());
}

TEST_F(UserFilesTest, FoldersOnTheWayAreMadeAsTheStudent) {
  const fs::path link = student.Home() / ".local/share/lumova/Quick Launch/Lumova.desktop";
  ASSERT_TRUE(shell::WriteUserFile(link.string(), "[Desktop Entry]\n", 0755, true));
  for (fs::path path = link; path != student.Home(); path = path.parent_path()) {
    EXPECT_EQ(OwnerOf(path).uid, student.Uid()) << path;
  }
  // The folder of a file the student may not write in stays as it was.
  EXPECT_FALSE(shell::WriteUserFile((dir / "system/new/x.desktop").string(), "x", 0644, true));
  EXPECT_FALSE(fs::exists(dir / "system/new"));
}

TEST_F(UserFilesTest, RemovingALinkRemovesOnlyWhatTheStudentMayRemove) {
  StudentFolder(student.Home() / "Desktop");
  // A link named like ours, pointing at a file of root's: the link goes.
  fs::create_symlink(dir / "system/keep", student.Home() / "Desktop/Lumo考试.desktop");
  AsStudent(student.Home() / "Desktop/Lumo考试.desktop");
  EXPECT_TRUE(shell::RemoveUserFile((student.Home() / "Desktop/Lumo考试.desktop").string()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(student.Home() / "Desktop/Lumo考试.desktop")));
  EXPECT_EQ(ReadBytes(dir / "system/keep"), "root's");
  // A folder of root's reached through a link of the student's: nothing goes.
  WriteBytes(dir / "system/Lumo考试.desktop", "root's link");
  fs::create_symlink(dir / "system", student.Home() / "linked");
  AsStudent(student.Home() / "linked");
  EXPECT_FALSE(shell::RemoveUserFile((student.Home() / "linked/Lumo考试.desktop").string()));
  EXPECT_EQ(ReadBytes(dir / "system/Lumo考试.desktop"), "root's link");
  // Nothing there is no error.
  EXPECT_TRUE(shell::RemoveUserFile((student.Home() / "Desktop/none.desktop").string()));
}

}  // namespace
