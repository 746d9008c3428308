// Private work folders in a folder others can write to: what is made, what
// is reused and what is refused, and files that are always new.

#include "platform/file/PrivateFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr uid_t kOtherUser = 65534;  // nobody

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// A shared temporary folder: everyone may write, only owners may rename.
struct SharedTemp {
  SharedTemp() {
    fs::create_directory(dir / "tmp");
    chmod((dir / "tmp").c_str(), 01777);
  }
  fs::path Path() const { return dir / "tmp"; }
  TempDir dir;
};

TEST(PrivateFolder, FreshFoldersAreOursAndClosedToOthers) {
  SharedTemp temp;
  std::string first, second;
  ASSERT_TRUE(file::MakePrivateWorkFolder(temp.Path().string(), "student.", first));
  ASSERT_TRUE(file::MakePrivateWorkFolder(temp.Path().string(), "student.", second));
  EXPECT_NE(first, second);
  EXPECT_TRUE(fs::path(first).filename().string().starts_with("student."));
  EXPECT_EQ(ModeOf(first), 0700);
  EXPECT_TRUE(file::CheckPrivateFolder(first));
}

struct NameCase {
  const char* what;
  std::function<void(const fs::path& at, const fs::path& elsewhere)> plant;
  bool reused;
};

TEST(PrivateFolder, TheFixedNameIsUsedOnlyWhenItIsOursAlone) {
  const NameCase cases[] = {
      {"nothing there", [](const fs::path&, const fs::path&) {}, true},
      {"our folder left readable by an older run",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         chmod(at.c_str(), 0755);
       },
       true},
      {"our folder, group-writable",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         chmod(at.c_str(), 0775);
       },
       false},
      {"another user's folder",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         chmod(at.c_str(), 0700);
         ASSERT_EQ(chown(at.c_str(), kOtherUser, kOtherUser), 0);
       },
       false},
      {"a link to a private folder of ours",
       [](const fs::path& at, const fs::path& elsewhere) {
         fs::create_directory(elsewhere);
         chmod(elsewhere.c_str(), 0700);
         fs::create_directory_symlink(elsewhere, at);
       },
       false},
      {"a file", [](const fs::path& at, const fs::path&) { WriteBytes(at, "x"); }, false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (getuid() != 0 && std::string(c.what) == "another user's folder") continue;
    SharedTemp temp;
    fs::path at = temp.Path() / "student";
    c.plant(at, temp.dir / "elsewhere");
    std::string folder;
    ASSERT_TRUE(file::UsePrivateWorkFolder(temp.Path().string(), "student", folder));
    EXPECT_EQ(folder == at.string(), c.reused) << folder;
    if (!c.reused) {
      EXPECT_TRUE(fs::path(folder).filename().string().starts_with("student."));
    }
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_TRUE(file::CheckPrivateFolder(folder));
    // Asked again, the same folder comes back when it was reusable.
    std::string again;
    ASSERT_TRUE(file::UsePrivateWorkFolder(temp.Path().string(), "student", again));
    if (c.reused) {
      EXPECT_EQ(again, folder);
    }
  }
}

TEST(PrivateFolder, AFolderInAParentOthersCanRenameInIsNotPrivate) {
  TempDir dir;
  fs::create_directory(dir / "open");
  chmod((dir / "open").c_str(), 0777);  // writable by all, not sticky
  fs::create_directory(dir / "open" / "w");
  chmod((dir / "open" / "w").c_str(), 0700);
  EXPECT_EQ(file::CheckPrivateFolder((dir / "open" / "w").string()).error, EPERM);
  chmod((dir / "open").c_str(), 01777);
  EXPECT_TRUE(file::CheckPrivateFolder((dir / "open" / "w").string()));
  EXPECT_EQ(file::CheckPrivateFolder((dir / "missing").string()).error, ENOENT);
}

TEST(PrivateFolder, NewFilesAreNeverOpenedThroughALinkOrTakenOver) {
  TempDir dir;
  WriteBytes(dir / "victim", "root's own file");
  fs::create_symlink(dir / "victim", dir / "planted");
  WriteBytes(dir / "existing", "old");
  int fd = -1;
  EXPECT_EQ(file::CreateNewFile((dir / "planted").string(), 0644, fd).error, EEXIST);
  EXPECT_EQ(file::CreateNewFile((dir / "existing").string(), 0644, fd).error, EEXIST);
  ASSERT_TRUE(file::CreateNewFile((dir / "new").string(), 0600, fd));
  close(fd);

  // A copy replaces a planted link by a file of its own, exactly executable.
  WriteBytes(dir / "program", "#!/bin/sh\n");
  mode_t saved = umask(077);
  ASSERT_TRUE(file::CopyToNewFile((dir / "program").string(), (dir / "planted").string(), 0755));
  umask(saved);
  EXPECT_EQ(ReadBytes(dir / "victim"), "root's own file");
  EXPECT_FALSE(fs::is_symlink(dir / "planted"));
  EXPECT_EQ(ReadBytes(dir / "planted"), "#!/bin/sh\n");
  EXPECT_EQ(ModeOf(dir / "planted"), 0755);
  // A missing source leaves nothing behind.
  EXPECT_EQ(file::CopyToNewFile((dir / "none").string(), (dir / "copy").string(), 0644).error, ENOENT);
  EXPECT_FALSE(fs::exists(dir / "copy"));
}

}  // namespace
