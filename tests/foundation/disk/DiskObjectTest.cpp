/*
 * Tests of CDiskObject and the path-splitting helpers, each run against real files in a fresh
 * TempDir. Most checks pair a return value with what is then on disk and with the object's error
 * text, which a failed call fills and a successful CreateFile leaves empty. The emptying and
 * enumeration tests build symbolic links that point out of the tree or back into it, to show these
 * are not followed. One test makes a file that cannot be deleted, and skips itself when the file
 * system cannot do that. The last test hands the object a window and reads back the text the
 * object shows there.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "foundation/disk/CDiskObject.h"
#include "foundation/disk/PathParts.h"
#include "foundation/util/TextConversion.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Makes a file impossible to delete while the object lives: immutable when
// running as root (who ignores permissions), else a read-only folder.
class UndeletableFile {
 public:
  // Root ignores permission bits, so as root the file is made immutable with chattr; anyone else
  // loses write permission on the parent folder, which stops entries in it from being unlinked.
  // m_ok records whether the lock took effect.
  explicit UndeletableFile(const std::filesystem::path& path) : m_path(path) {
    WriteBytes(path, "held");
    if (geteuid() == 0) {
      int status = 0;
      RunShell("chattr +i '" + path.string() + "'", &status);
      m_ok = status == 0;
    } else {
      m_ok = chmod(path.parent_path().c_str(), 0555) == 0;
    }
  }
  // Reverses whichever lock the constructor chose, using the same euid test. Declared after the
  // TempDir in the test, this object is destroyed first, so the folder can be removed afterwards.
  ~UndeletableFile() {
    if (geteuid() == 0) {
      RunShell("chattr -i '" + m_path.string() + "'");
    } else {
      chmod(m_path.parent_path().c_str(), 0755);
    }
  }
  bool Ok() const { return m_ok; }

 private:
  std::filesystem::path m_path;
  bool m_ok = false;
};

// A read-only file (mode 0444) still counts as existing. FileExists is false for a folder,
// DirectoryExists is false for a file, and an empty path is no folder.
TEST(DiskObject, PresenceTests) {
  TempDir dir;
  WriteBytes(dir / "f", "x");
  chmod((dir / "f").c_str(), 0444);
  EXPECT_TRUE(CDiskObject::FileExists(PathText(dir / "f")));
  EXPECT_FALSE(CDiskObject::FileExists(PathText(dir.Path())));
  EXPECT_FALSE(CDiskObject::FileExists(PathText(dir / "missing")));
  EXPECT_TRUE(CDiskObject::DirectoryExists(PathText(dir.Path())));
  EXPECT_FALSE(CDiskObject::DirectoryExists(PathText(dir / "f")));
  EXPECT_FALSE(CDiskObject::DirectoryExists(u""));
}

// Every missing level of a/b/c is created, and asking again for a folder that exists still
// succeeds. A path that runs through a regular file fails, and the error text names the full path
// asked for.
TEST(DiskObject, CreateDirectoryMakesEveryLevel) {
  TempDir dir;
  CDiskObject disk;
  EXPECT_TRUE(disk.CreateDirectory(PathText(dir / "a/b/c")));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(disk.CreateDirectory(PathText(dir / "a/b/c")));
  WriteBytes(dir / "file", "x");
  EXPECT_FALSE(disk.CreateDirectory(PathText(dir / "file/sub")));
  EXPECT_NE(text::Utf8FromCString(disk.GetErrorText()).find((dir / "file/sub").string()), std::string::npos);
}

// The tree holds a folder link and a file link, both pointing into a second TempDir.
// EmptyDirectory must unlink them rather than descend into or delete their targets, and it removes
// the tree folder itself as well.
TEST(DiskObject, EmptyDirectoryRemovesLinksNotWhatTheyPointTo) {
  TempDir dir;
  TempDir outside;
  WriteBytes(outside / "precious/keep.txt", "keep");
  WriteBytes(dir / "tree/a.txt", "a");
  WriteBytes(dir / "tree/sub/b.txt", "b");
  std::filesystem::create_directory_symlink(outside / "precious", dir / "tree/sub/link");
  std::filesystem::create_symlink(outside / "precious/keep.txt", dir / "tree/filelink");

  CDiskObject disk;
  EXPECT_TRUE(disk.EmptyDirectory(PathText(dir / "tree")));
  EXPECT_FALSE(std::filesystem::exists(dir / "tree"));
  EXPECT_EQ(ReadBytes(outside / "precious/keep.txt"), "keep");

  // A link given as the folder itself is removed as a link.
  std::filesystem::create_directory_symlink(outside / "precious", dir / "top");
  // The link is gone afterwards, but the folder it pointed to and its file are untouched.
  EXPECT_TRUE(disk.EmptyDirectory(PathText(dir / "top")));
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "top"));
  EXPECT_EQ(ReadBytes(outside / "precious/keep.txt"), "keep");
}

// The call returns false, but deletion still goes on past the failure: a.txt is gone, the held
// file stays, and the error text is set.
TEST(DiskObject, EmptyDirectoryKeepsWhatCannotBeDeletedAndSaysSo) {
  TempDir dir;
  WriteBytes(dir / "tree/a.txt", "a");
  WriteBytes(dir / "tree/locked/other.txt", "o");
  UndeletableFile held(dir / "tree/locked/held.txt");
  if (!held.Ok()) GTEST_SKIP() << "this file system cannot make a file undeletable";
  CDiskObject disk;
  EXPECT_FALSE(disk.EmptyDirectory(PathText(dir / "tree")));
  EXPECT_TRUE(std::filesystem::exists(dir / "tree/locked/held.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tree/a.txt"));
  EXPECT_FALSE(disk.GetErrorText().IsEmpty());
}

// Only folders below the root are listed, each with a trailing slash and a parent before its
// children. The root itself and plain files are left out. The loop link leading back to root is
// neither listed nor followed, so the list stays at two entries.
TEST(DiskObject, EnumeratesSubFoldersDepthFirst) {
  TempDir dir;
  WriteBytes(dir / "root/x/deep/file.txt", "f");
  WriteBytes(dir / "root/file.txt", "f");
  std::filesystem::create_directory_symlink(dir / "root", dir / "root/x/loop");
  CDiskObject disk;
  std::vector<CString> folders;
  ASSERT_TRUE(disk.EnumFilesInDirectory(PathText(dir / "root"), folders));
  std::string root = (dir / "root").string();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(text::Utf8FromCString(folders[0]), root + "/x/");
  EXPECT_EQ(text::Utf8FromCString(folders[1]), root + "/x/deep/");

  // Cleared so the next checks see only what the next call produced. A folder with no sub-folders
  // gives true and an empty list; a missing folder gives false and an error text.
  folders.clear();
  EXPECT_TRUE(disk.EnumFilesInDirectory(PathText(dir / "root/x/deep"), folders));
  EXPECT_TRUE(folders.empty());
  EXPECT_FALSE(disk.EnumFilesInDirectory(PathText(dir / "none"), folders));
  EXPECT_FALSE(disk.GetErrorText().IsEmpty());
}

// An empty path is refused by both calls: RemoveFile returns false with the fixed internal-error
// text, and CreateFile returns -1.
TEST(DiskObject, RemoveAndCreateFiles) {
  TempDir dir;
  CDiskObject disk;
  EXPECT_FALSE(disk.RemoveFile(u""));
  EXPECT_EQ(disk.GetErrorText(), CString(u"CDiskObject internal error - check call parameters"));
  EXPECT_EQ(disk.CreateFile(u""), -1);

  // CreateFile makes the missing new/folder levels and returns an open descriptor.
  int fd = disk.CreateFile(PathText(dir / "new/folder/settings.json"));
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(disk.GetErrorText().IsEmpty());
  ASSERT_EQ(write(fd, "{}", 2), 2);
  close(fd);
  // An existing file keeps its content.
  fd = disk.CreateFile(PathText(dir / "new/folder/settings.json"));
  std::string text;
  int size = 0;
  EXPECT_TRUE(ReadFileToString(fd, text, size));
  EXPECT_EQ(text, "{}");
  EXPECT_EQ(size, 2);
  close(fd);

  EXPECT_TRUE(disk.RemoveFile(PathText(dir / "new/folder/settings.json")));
  // A second removal of the same file fails, and the error text names the file.
  EXPECT_FALSE(disk.RemoveFile(PathText(dir / "new/folder/settings.json")));
  EXPECT_NE(text::Utf8FromCString(disk.GetErrorText()).find("settings.json"), std::string::npos);
}

// ReadFileToString reads from the descriptor's current offset. It returns false when it gets fewer
// bytes than the file's size, but still fills in what it read: from offset 4 of a 10-byte file,
// that is "456789" and a size of 6.
TEST(DiskObject, ReadFileToStringReportsAShortRead) {
  TempDir dir;
  WriteBytes(dir / "f", "0123456789");
  int fd = open((dir / "f").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(lseek(fd, 4, SEEK_SET), 4);  // only 6 of its 10 bytes remain
  std::string text;
  int size = 0;
  EXPECT_FALSE(ReadFileToString(fd, text, size));
  EXPECT_EQ(text, "456789");
  EXPECT_EQ(size, 6);
  close(fd);
  EXPECT_FALSE(ReadFileToString(-1, text, size));
}

// Backslashes become slashes, relative paths are joined to the current folder, and each ".." drops
// one level. A path holding *, ? or : makes QualifyPath return false and leaves the text as shown.
// No case changes the current folder.
TEST(DiskObject, QualifyPathResolvesAsTextWithoutChangingTheCurrentFolder) {
  TempDir dir;
  std::filesystem::create_directories(dir / "a/b");
  auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir / "a/b");
  // Expected texts are built from the current folder as current_path reports it, not from dir's
  // own text.
  std::string cwd = std::filesystem::current_path().string();
  std::string parent = std::filesystem::path(cwd).parent_path().string();
  struct Case {
    CString input;
    std::string expected;
    bool ok;
  } cases[] = {
      {u"/abs/file.txt", "/abs/file.txt", true},
      {u"\\abs\\file.txt", "/abs/file.txt", true},
      {u"file.txt", cwd + "/file.txt", true},
      {u"./file.txt", cwd + "/file.txt", true},
      {u"../file.txt", parent + "/file.txt", true},
      {u"../../x/y.txt", std::filesystem::path(parent).parent_path().string() + "/x/y.txt", true},
      {u"/abs/fi*le.txt", "/abs/fi*le.txt", false},
      {u"/a?b/file.txt", "/a?b/file.txt", false},
      {u"/abs/c:d", "/abs/c:d", false},
  };
  CDiskObject disk;
  for (const auto& c : cases) {
    CString path = c.input;
    EXPECT_EQ(disk.QualifyPath(path), c.ok) << c.expected;
    EXPECT_EQ(text::Utf8FromCString(path), c.expected);
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);
  }
  // QualifyDirectory resolves the path like QualifyPath and also ends it with a separator.
  CString folder = u"sub";
  EXPECT_TRUE(disk.QualifyDirectory(folder));
  EXPECT_EQ(text::Utf8FromCString(folder), cwd + "/sub/");
  // Restores the starting folder, which sits outside the TempDir that is about to be removed.
  std::filesystem::current_path(saved);
}

// Paths split at the last separator of either kind. The name part is empty when there is no
// separator at all, as with "name" and "file.txt". The extension is taken after the last dot, and
// only a dot in the final component counts. A trailing separator is dropped from the folder part.
TEST(PathParts, SplitAtEitherSeparator) {
  struct Case {
    CString path;
    const char16_t* name;
    const char16_t* extension;
    const char16_t* folder;
  } cases[] = {
      {u"name", u"", u"", u""},
      {u"/a.b/c", u"c", u"", u"/a.b"},
      {u"/a/c.tar.gz", u"c.tar.gz", u"gz", u"/a"},
      {u"C:\\a.b\\c", u"c", u"", u"C:\\a.b"},
      {u"dir\\sub/file.txt", u"file.txt", u"txt", u"dir\\sub"},
      {u"/folder/", u"", u"", u"/folder"},
      {u"file.txt", u"", u"txt", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileNamePart(c.path), CString(c.name)) << text::Utf8FromCString(c.path);
    EXPECT_EQ(GetFileExtension(c.path), CString(c.extension)) << text::Utf8FromCString(c.path);
    EXPECT_EQ(GetFolderPart(c.path), CString(c.folder)) << text::Utf8FromCString(c.path);
  }
}

// A widget is registered as a window with the default procedure, so it keeps whatever text it is
// given. A CDiskObject given that window shows the created file's path there, and later the text
// of an error.
TEST(DiskObject, TheFeedbackWindowShowsThePathOrTheError) {
  testing_support::GuiTestApp();
  auto widget = std::make_unique<QWidget>();
  HWND window =
      RegisterWindow(widget.get(), [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); });
  TempDir dir;
  CDiskObject disk(window);
  int fd = disk.CreateFile(PathText(dir / "f.txt"));
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(text::Utf8FromCString(GetWindowText(window)), (dir / "f.txt").string());
  EXPECT_FALSE(disk.RemoveFile(u""));
  EXPECT_EQ(GetWindowText(window), CString(u"CDiskObject internal error - check call parameters"));
}

}  // namespace
