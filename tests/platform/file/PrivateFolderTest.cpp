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

// Used only when running as root, since only root can chown an entry to another user.
constexpr uid_t kOtherUser = 65534;  // nobody

// lstat looks at a link itself, not its target. Masking with 07777 keeps the permission, setuid,
// setgid and sticky bits and drops the type bits, so the result compares directly with values like
// 0700 or 01733.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// A shared temporary folder: everyone may write, only owners may rename.
struct SharedTemp {
  // 01777 lets everyone create entries but, because of the sticky bit, only an entry's owner may
  // rename or remove it.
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
  // Two calls with the same prefix have to give two different folders, each named from the prefix
  // and each 0700.
  ASSERT_TRUE(file::MakePrivateWorkFolder(temp.Path().string(), "student.", first));
  ASSERT_TRUE(file::MakePrivateWorkFolder(temp.Path().string(), "student.", second));
  EXPECT_NE(first, second);
  EXPECT_TRUE(fs::path(first).filename().string().starts_with("student."));
  EXPECT_EQ(ModeOf(first), 0700);
  EXPECT_TRUE(file::CheckPrivateFolder(first));
}

// plant puts something at the fixed name before UsePrivateWorkFolder is called, and reused says
// whether that fixed path is expected back.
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
    // Only root can chown the planted folder to another user, so this case is skipped for other
    // users.
    if (getuid() != 0 && std::string(c.what) == "another user's folder") continue;
    SharedTemp temp;
    fs::path at = temp.Path() / "student";
    // elsewhere lies in the TempDir, outside the shared tmp folder.
    c.plant(at, temp.dir / "elsewhere");
    std::string folder;
    ASSERT_TRUE(file::UsePrivateWorkFolder(temp.Path().string(), "student", folder));
    // When reused is false the result must be a fresh folder starting with "student.". Every
    // result has to be 0700, so the case with a 0755 folder expects the reused folder to have been
    // narrowed to 0700.
    EXPECT_EQ(folder == at.string(), c.reused) << folder;
    if (!c.reused) {
      EXPECT_TRUE(fs::path(folder).filename().string().starts_with("student."));
    }
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_TRUE(file::CheckPrivateFolder(folder));
    // Asked again, the same folder comes back when it was reusable.
    std::string again;
    // In the cases that are not reused, the second result is not compared, since a new fresh
    // folder would also be acceptable.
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
  // With the parent at 0777 and no sticky bit, any user could rename w away and put another folder
  // in its place, so the check refuses with EPERM. Adding the sticky bit lets the same folder
  // pass.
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
  // CreateNewFile reports EEXIST for the link even though it points at an existing file, so
  // nothing is written through it to victim.
  EXPECT_EQ(file::CreateNewFile((dir / "planted").string(), 0644, fd).error, EEXIST);
  EXPECT_EQ(file::CreateNewFile((dir / "existing").string(), 0644, fd).error, EEXIST);
  ASSERT_TRUE(file::CreateNewFile((dir / "new").string(), 0600, fd));
  close(fd);

  // A copy replaces a planted link by a file of its own, exactly executable.
  WriteBytes(dir / "program", "#!/bin/sh\n");
  // umask 077 would strip the group and other bits from 0755, and the test still expects exactly
  // 0755, so CopyToNewFile has to set the mode beyond what creation under the umask gives. The
  // umask is restored straight after.
  mode_t saved = umask(077);
  ASSERT_TRUE(file::CopyToNewFile((dir / "program").string(), (dir / "planted").string(), 0755));
  umask(saved);
  // victim is unchanged while planted is now a regular file, so the link was replaced and not
  // followed.
  EXPECT_EQ(ReadBytes(dir / "victim"), "root's own file");
  EXPECT_FALSE(fs::is_symlink(dir / "planted"));
  EXPECT_EQ(ReadBytes(dir / "planted"), "#!/bin/sh\n");
  EXPECT_EQ(ModeOf(dir / "planted"), 0755);
  // A missing source leaves nothing behind.
  EXPECT_EQ(file::CopyToNewFile((dir / "none").string(), (dir / "copy").string(), 0644).error, ENOENT);
  EXPECT_FALSE(fs::exists(dir / "copy"));
}

// A folder that several users write in, as an installation has it: root's,
// anyone may add an entry, nobody may list it.
struct SharedTop {
  // 01733 sets the sticky bit, gives the owner full rights, and lets group and others enter and
  // add entries but not list them.
  explicit SharedTop(mode_t mode = 01733) {
    fs::create_directory(dir / "Audio");
    chmod((dir / "Audio").c_str(), mode);
  }
  std::string Path() const { return (dir / "Audio").string(); }
  TempDir dir;
};

struct OwnFolderCase {
  const char* what;
  std::function<void(const fs::path& at)> plant;
  bool ownName;  // the student works in "<top>/u<uid>" itself
};

TEST(OwnFolderIn, EachStudentWorksInAFolderOfHisOwnWhateverOthersPutAtItsName) {
  // lchown gives the entry itself to the other user, so a planted link is owned by that user
  // rather than its target.
  auto asOther = [](const fs::path& at) { ASSERT_EQ(lchown(at.c_str(), kOtherUser, kOtherUser), 0); };
  const OwnFolderCase cases[] = {
      {"nothing there", [](const fs::path&) {}, true},
      {"his own folder, left open to reading",
       [](const fs::path& at) {
         fs::create_directory(at);
         chmod(at.c_str(), 0755);
       },
       true},
      {"his own folder, open to others' writing",
       [](const fs::path& at) {
         fs::create_directory(at);
         chmod(at.c_str(), 0777);
       },
       false},
      {"another student's folder at his name",
       [&](const fs::path& at) {
         fs::create_directory(at);
         chmod(at.c_str(), 0700);
         asOther(at);
       },
       false},
      {"another student's link to a folder of his",
       [&](const fs::path& at) {
         fs::create_directory(at.parent_path().parent_path() / "elsewhere");
         fs::create_directory_symlink(at.parent_path().parent_path() / "elsewhere", at);
         asOther(at);
       },
       false},
      {"a file", [&](const fs::path& at) { WriteBytes(at, "x"); }, false},
  };
  for (const OwnFolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases with "another" need root to change ownership and are skipped otherwise.
    if (getuid() != 0 && std::string(c.what).find("another") != std::string::npos) continue;
    SharedTop top;
    // The name is u followed by the effective uid: the name each student asks for first.
    const std::string name = "u" + std::to_string(geteuid());
    const fs::path at = fs::path(top.Path()) / name;
    c.plant(at);
    std::string folder;
    file::FileDescriptor handle;
    // 01733 is the mode wanted for the shared folder; handle has to come back as an open
    // descriptor.
    ASSERT_TRUE(file::UseOwnFolderIn(top.Path(), name, 01733, folder, handle));
    EXPECT_TRUE(handle.Valid());
    EXPECT_EQ(folder == at.string(), c.ownName) << folder;
    EXPECT_TRUE(fs::path(folder).filename().string().starts_with(name)) << folder;
    EXPECT_FALSE(fs::is_symlink(folder));
    EXPECT_EQ(ModeOf(folder), 0700);
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, geteuid());
    // The call must not change the mode of a shared folder that already exists.
    EXPECT_EQ(ModeOf(top.Path()), 01733) << "the shared folder stays as it is";
    if (!c.ownName) {
      // What was at the name is left as it was.
      EXPECT_TRUE(fs::exists(fs::symlink_status(at)));
      // The fresh folder is asked for by its own name from now on.
      std::string again;
      file::FileDescriptor second;
      // Asking by the fresh folder's own file name has to return that same path, so that name can
      // be kept and reused.
      ASSERT_TRUE(file::UseOwnFolderIn(top.Path(), fs::path(folder).filename().string(), 01733, again, second));
      EXPECT_EQ(again, folder);
    }
  }
}

TEST(OwnFolderIn, TheSharedFolderIsMadeAsAnInstallationHasItWhenMissing) {
  TempDir dir;
  // Under umask 077, new levels would otherwise come out 0700; the test expects the shared level
  // at exactly 01733 and the student's folder at 0700.
  const mode_t saved = umask(077);
  std::string folder;
  file::FileDescriptor handle;
  // Html, student and data are all missing, and u7 itself is free, so the folder is made at its
  // plain name.
  ASSERT_TRUE(file::UseOwnFolderIn((dir / "Html/student/data").string(), "u7", 01733, folder, handle));
  umask(saved);
  EXPECT_EQ(folder, (dir / "Html/student/data/u7").string());
  EXPECT_EQ(ModeOf(dir / "Html/student/data"), 01733);
  EXPECT_EQ(ModeOf(folder), 0700);
}

TEST(OwnFolderIn, ASharedFolderThatOthersCouldRearrangeIsRefused) {
  {
    SharedTop open(0777);  // writable by all, not sticky: a folder of ours could be swapped
    std::string folder;
    file::FileDescriptor handle;
    EXPECT_EQ(file::UseOwnFolderIn(open.Path(), "u1", 01733, folder, handle).error, EPERM);
    // The refusal comes before anything is created, so no u1 appears.
    EXPECT_FALSE(fs::exists(fs::path(open.Path()) / "u1"));
  }
  {
    SharedTop linked;
    // Audio becomes a link to real, and the call has to fail without creating anything inside
    // real.
    fs::rename(linked.Path(), linked.dir / "real");
    fs::create_directory_symlink(linked.dir / "real", linked.Path());
    std::string folder;
    file::FileDescriptor handle;
    EXPECT_FALSE(file::UseOwnFolderIn(linked.Path(), "u1", 01733, folder, handle));
    EXPECT_FALSE(fs::exists(linked.dir / "real" / "u1")) << "nothing is made through the link";
  }
  // Only root can give the folder to another user.
  if (getuid() == 0) {
    SharedTop foreign(0755);
    ASSERT_EQ(chown(foreign.Path().c_str(), kOtherUser, kOtherUser), 0);
    std::string folder;
    file::FileDescriptor handle;
    EXPECT_EQ(file::UseOwnFolderIn(foreign.Path(), "u1", 01733, folder, handle).error, EPERM)
        << "another user's folder: he may rename what is inside";
  }
}

}  // namespace
