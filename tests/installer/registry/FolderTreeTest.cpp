/*
 * Tests DeleteFolderTree, which deletes a folder tree depth-first and reports each file it removes
 * to an IDeleteFileNotify. The tests record the reported paths, then check the return value, what
 * is left on disk, and that links are removed without their targets being touched. One test, run
 * as root, forks a child under another user id so that part of the tree cannot be deleted and the
 * partial result can be observed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "installer/registry/FolderTree.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"

using testing_support::PathText;
using testing_support::WriteBytes;

namespace {

class RecordingNotify : public IDeleteFileNotify {
 public:
  // Reported paths are stored in UTF-8 so they compare directly with std::filesystem strings.
  void OnFileDeleted(const CString& path) override { paths.push_back(text::Utf8FromCString(path)); }
  std::vector<std::string> paths;
};

TEST(DeleteFolderTree, DeletesEverythingDepthFirstAndTellsOfEachFile) {
  testing_support::TempDir dir;
  auto root = dir / "x";
  WriteBytes(root / "a.txt", "a");
  WriteBytes(root / "sub/b.txt", "b");
  WriteBytes(root / "sub/deeper/c.txt", "c");
  std::filesystem::create_directories(root / "empty");
  RecordingNotify notify;
  // A single trailing slash on the root must not change the result.
  EXPECT_TRUE(DeleteFolderTree(PathText(root) + u"/", &notify));  // one trailing '/' is fine
  EXPECT_FALSE(std::filesystem::exists(root));
  std::vector<std::string> expected = {(root / "a.txt").string(), (root / "sub/b.txt").string(),
                                       (root / "sub/deeper/c.txt").string()};
  std::vector<std::string> seen = notify.paths;
  // Sorted, because the order of siblings within one folder is not fixed; only the set of reported
  // paths is compared.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, expected);
  // The files of a sub-folder are told together, before the folder's later siblings.
  auto b = std::find(notify.paths.begin(), notify.paths.end(), expected[1]);
  auto c = std::find(notify.paths.begin(), notify.paths.end(), expected[2]);
  // b.txt and c.txt must be reported one right after the other, in either order. This is what
  // depth-first means here: no sibling of sub comes between them.
  EXPECT_EQ(std::abs(std::distance(b, c)), 1);
}

TEST(DeleteFolderTree, MissingFoldersFilesAndLinksToFoldersGiveFalse) {
  testing_support::TempDir dir;
  WriteBytes(dir / "outside/keep.txt", "keep");
  WriteBytes(dir / "file.txt", "f");
  std::filesystem::create_directory_symlink(dir / "outside", dir / "link");
  RecordingNotify notify;
  // An empty path, a missing folder, a regular file and a link to a folder all return false, and
  // none of them reports anything.
  EXPECT_FALSE(DeleteFolderTree(u"", &notify));
  EXPECT_FALSE(DeleteFolderTree(PathText(dir / "missing"), &notify));
  EXPECT_FALSE(DeleteFolderTree(PathText(dir / "file.txt"), &notify));
  EXPECT_FALSE(DeleteFolderTree(PathText(dir / "link"), &notify));
  EXPECT_TRUE(notify.paths.empty());
  EXPECT_TRUE(std::filesystem::exists(dir / "outside/keep.txt"));
}

TEST(DeleteFolderTree, LinksInsideAreRemovedWithoutTouchingWhatTheyPointTo) {
  testing_support::TempDir dir;
  WriteBytes(dir / "outside/keep.txt", "keep");
  WriteBytes(dir / "tree/own.txt", "own");
  std::filesystem::create_directory_symlink(dir / "outside", dir / "tree/folder-link");
  std::filesystem::create_symlink(dir / "outside/keep.txt", dir / "tree/file-link");
  RecordingNotify notify;
  EXPECT_TRUE(DeleteFolderTree(PathText(dir / "tree"), &notify));
  EXPECT_FALSE(std::filesystem::exists(dir / "tree"));
  EXPECT_EQ(testing_support::ReadBytes(dir / "outside/keep.txt"), "keep");
  // Three reports: own.txt and the two links. The folder link counts as one removed entry and is
  // not descended into.
  EXPECT_EQ(notify.paths.size(), 3u);
}

TEST(DeleteFolderTree, FilesThatCannotBeDeletedStayWithTheirFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the tree to another user";
  testing_support::TempDir dir;
  // Opens the temporary folder to every user so that the child, running under another id, can
  // reach the tree.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
  auto root = dir / "tree";
  WriteBytes(root / "mine.txt", "m");
  WriteBytes(root / "locked/stuck.txt", "s");
  WriteBytes(root / "free/gone.txt", "g");
  // Everything but the folder "locked" belongs to the deleting user.
  for (const char* path : {"tree", "tree/mine.txt", "tree/free", "tree/free/gone.txt"}) {
    // locked keeps its original owner, so the child cannot unlink stuck.txt from it, and that
    // failure keeps locked and the root in place.
    ASSERT_EQ(chown((dir / path).c_str(), 65534, 65534), 0);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // _exit is used rather than returning, so the child skips destructors such as TempDir's and
    // never removes the parent's tree. Exit code 10 means dropping the ids failed, 11 means the
    // whole tree was reported removed, and any other code is the number of files reported.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(10);
    RecordingNotify notify;
    bool removed = DeleteFolderTree(PathText(root), &notify);
    _exit(removed ? 11 : static_cast<int>(notify.paths.size()));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // An exit code of 2 means the call returned false yet still removed and reported mine.txt and
  // gone.txt.
  EXPECT_EQ(WEXITSTATUS(status), 2);  // mine.txt and gone.txt
  EXPECT_TRUE(std::filesystem::exists(root / "locked/stuck.txt"));
  EXPECT_FALSE(std::filesystem::exists(root / "mine.txt"));
  // Deletion carries on past the failure: free, which is fully deletable, is gone.
  EXPECT_FALSE(std::filesystem::exists(root / "free"));
}

}  // namespace
