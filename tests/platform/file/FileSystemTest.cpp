/*
 * Exercises the file helpers against real entries in temporary folders, and against /proc, /sys,
 * /dev/full and a named pipe. Several helpers return a file::Status that tests as true on success
 * and holds an errno value in error on failure, which the tests compare with ENOENT, EISDIR,
 * ENOTDIR, ENOSPC and EBADF. Names lists a folder through ListDirectory and sorts the result, so
 * that comparisons do not depend on listing order. Each test makes its own TempDir, so the tests
 * share no state.
 */
#include <gtest/gtest.h>

#include "platform/file/FileDescriptor.h"
#include "platform/file/FileSystem.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// The EXPECT records a failed listing without stopping the test; entries is then returned as it
// stands, and the sort makes the order independent of how the listing came back.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<file::DirEntry> entries;
  EXPECT_TRUE(file::ListDirectory(folder, entries));
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileSystem, StatusTellsFilesFromFoldersAndFollowsLinksOnlyWhenAsked) {
  TempDir dir;
  WriteBytes(dir / "f", "abc");
  std::filesystem::create_directory(dir / "d");
  // link points at d, so IsDirectory has to follow it, while GetLinkStatus has to report the link
  // itself.
  std::filesystem::create_directory_symlink(dir / "d", dir / "link");

  EXPECT_TRUE(file::IsFile((dir / "f").string()));
  EXPECT_FALSE(file::IsFile((dir / "d").string()));
  EXPECT_TRUE(file::IsDirectory((dir / "link").string()));
  EXPECT_FALSE(file::IsFile((dir / "missing").string()));
  // An empty path counts as no directory and is not taken as the current folder.
  EXPECT_FALSE(file::IsDirectory(""));

  file::FileStatus st;
  ASSERT_TRUE(file::GetLinkStatus((dir / "link").string(), st));
  EXPECT_EQ(st.kind, file::EntryKind::Symlink);
  ASSERT_TRUE(file::GetStatus((dir / "f").string(), st));
  EXPECT_EQ(st.size, 3u);
}

TEST(FileSystem, CreatesEveryMissingLevelAndAcceptsAnExistingFolder) {
  TempDir dir;
  std::string deep = (dir / "a/b/c").string();
  EXPECT_TRUE(file::CreateDirectoryTree(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  // A second call on a tree that already exists succeeds as well.
  EXPECT_TRUE(file::CreateDirectoryTree(deep));
  WriteBytes(dir / "plain", "x");
  // plain is a file, so making plain/sub fails with ENOTDIR instead of replacing it.
  file::Status s = file::CreateDirectoryTree((dir / "plain/sub").string());
  EXPECT_FALSE(s);
  EXPECT_EQ(s.error, ENOTDIR);
}

TEST(FileSystem, ListingReportsLinksAsLinksWithoutEnteringThem) {
  TempDir dir;
  TempDir outside;
  WriteBytes(outside / "secret", "s");
  std::filesystem::create_directory(dir / "sub");
  WriteBytes(dir / "file", "f");
  std::filesystem::create_directory_symlink(outside.Path(), dir / "away");

  std::vector<file::DirEntry> entries;
  // away leads outside dir. The listing has to report it once, as a Symlink, and not descend into
  // it to list secret, so exactly three entries come back.
  ASSERT_TRUE(file::ListDirectory(dir.Path().string(), entries));
  ASSERT_EQ(entries.size(), 3u);
  for (const auto& e : entries) {
    file::EntryKind expected = e.name == "away"  ? file::EntryKind::Symlink
                               : e.name == "sub" ? file::EntryKind::Directory
                                                 : file::EntryKind::File;
    EXPECT_EQ(e.kind, expected) << e.name;
  }
  EXPECT_FALSE(file::ListDirectory((dir / "none").string(), entries));
}

TEST(FileSystem, ReadsAndWritesWholeFiles) {
  TempDir dir;
  // The four bytes include a NUL and 0xff, so the round trip must not stop at a zero byte or
  // handle the data as text.
  std::string bytes("a\0b\xff", 4);
  ASSERT_TRUE(file::WriteWholeFile((dir / "f").string(), bytes));
  std::string back;
  ASSERT_TRUE(file::ReadWholeFile((dir / "f").string(), back));
  EXPECT_EQ(back, bytes);

  // Writing an empty string leaves a zero-length file, and reading it back gives an empty string.
  ASSERT_TRUE(file::WriteWholeFile((dir / "f").string(), ""));
  ASSERT_TRUE(file::ReadWholeFile((dir / "f").string(), back));
  EXPECT_TRUE(back.empty());

  EXPECT_EQ(file::ReadWholeFile((dir / "missing").string(), back).error, ENOENT);
  EXPECT_EQ(file::ReadWholeFile(dir.Path().string(), back).error, EISDIR);
}

TEST(FileSystem, AFullDeviceIsAFailedWriteNotASuccess) {
  // /dev/full accepts the open and fails every write with ENOSPC.
  EXPECT_EQ(file::WriteWholeFile("/dev/full", "data").error, ENOSPC);
}

TEST(FileSystem, ReplaceRenamesInOneStepAndKeepsTheTargetOnFailure) {
  TempDir dir;
  WriteBytes(dir / "new", "new");
  WriteBytes(dir / "target", "old");
  ASSERT_TRUE(file::ReplaceFile((dir / "new").string(), (dir / "target").string()));
  EXPECT_EQ(ReadBytes(dir / "target"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));

  // With the source missing the rename fails, and target keeps what the first replace put there.
  EXPECT_FALSE(file::ReplaceFile((dir / "gone").string(), (dir / "target").string()));
  EXPECT_EQ(ReadBytes(dir / "target"), "new");
}

TEST(FileSystem, AtomicWriteLeavesOnlyTheTargetBehind) {
  TempDir dir;
  WriteBytes(dir / "t", "old");
  ASSERT_TRUE(file::WriteFileAtomically((dir / "t").string(), "fresh"));
  EXPECT_EQ(ReadBytes(dir / "t"), "fresh");
  EXPECT_EQ(Names(dir.Path().string()), std::vector<std::string>{"t"});

  // Renaming a file over a folder fails: the temporary file must not stay.
  std::filesystem::create_directory(dir / "folder");
  WriteBytes(dir / "folder/inside", "x");
  // folder is a non-empty directory, so the final rename fails. The listing then shows that no
  // temporary name was left beside folder and t.
  EXPECT_FALSE(file::WriteFileAtomically((dir / "folder").string(), "y"));
  EXPECT_EQ(Names(dir.Path().string()), (std::vector<std::string>{"folder", "t"}));
}

TEST(FileSystem, CopyAndRemove) {
  TempDir dir;
  WriteBytes(dir / "a", "content");
  // b is longer than a, so the copy has to truncate b rather than only overwrite its start.
  WriteBytes(dir / "b", "longer old content");
  ASSERT_TRUE(file::CopyFile((dir / "a").string(), (dir / "b").string()));
  EXPECT_EQ(ReadBytes(dir / "b"), "content");
  EXPECT_TRUE(file::RemoveFile((dir / "b").string()));
  // The second removal fails because the file is already gone.
  EXPECT_FALSE(file::RemoveFile((dir / "b").string()));
  std::filesystem::create_directory(dir / "empty");
  EXPECT_TRUE(file::RemoveDirectory((dir / "empty").string()));
  EXPECT_FALSE(file::ErrorText(ENOENT).empty());
  EXPECT_EQ(file::ParentPath("/a/b/c.txt"), "/a/b");
  // A bare name has no parent, which gives an empty string.
  EXPECT_EQ(file::ParentPath("name"), "");
}

}  // namespace

namespace {

// What the kernel reports as a file's size is no limit on what it holds.
TEST(FileSystem, WholeFilesAreReadToTheirEndWhateverSizeTheKernelReports) {
  std::string bytes;
  // /proc reports size 0 for files that hold text.
  ASSERT_TRUE(file::ReadWholeFile("/proc/self/cmdline", bytes));
  EXPECT_FALSE(bytes.empty());
  // The command line holds the test program's own name.
  EXPECT_NE(bytes.find("platform_file_test"), std::string::npos);
  // /sys reports 4096 for a file of a few bytes.
  ASSERT_TRUE(file::ReadWholeFile("/sys/kernel/mm/transparent_hugepage/enabled", bytes) ||
              file::ReadWholeFile("/sys/devices/system/cpu/online", bytes));
  EXPECT_FALSE(bytes.empty());
  // Fewer than 4096 bytes and no NUL show that reading stopped at the real end of the data, not at
  // the size the kernel reported.
  EXPECT_LT(bytes.size(), 4096u);
  EXPECT_EQ(bytes.find('\0'), std::string::npos);

  // A pipe has no size at all: 200 KB through a named pipe.
  TempDir dir;
  std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string sent(200 * 1024, 'p');
  sent += "end";
  // Opening a FIFO for writing blocks until a reader opens it, and 200 KB exceeds a pipe's usual
  // buffer, so the writer has to run on its own thread while ReadWholeFile reads on this one.
  std::thread writer([&] { WriteBytes(fifo, sent); });
  ASSERT_TRUE(file::ReadWholeFile(fifo, bytes));
  writer.join();
  EXPECT_EQ(bytes, sent);

  // A regular file of exactly the buffer's first size, and one past it.
  for (std::size_t size : {std::size_t{4096}, std::size_t{4097}, std::size_t{1} << 20}) {
    std::string content(size, 'x');
    // Each pass rewrites f, so the size check sees only that pass's content.
    WriteBytes(dir / "f", content);
    ASSERT_TRUE(file::ReadWholeFile((dir / "f").string(), bytes));
    EXPECT_EQ(bytes.size(), size);
  }

  std::vector<std::string> lines;
  WriteBytes(dir / "lines", "a=1\n\nb=2\r\nlast");
  ASSERT_TRUE(file::ReadLines((dir / "lines").string(), lines));
  // Lines are split only at \n: the blank line stays as an empty entry, \r stays on b=2, and the
  // last line is returned even without a newline.
  EXPECT_EQ(lines, (std::vector<std::string>{"a=1", "", "b=2\r", "last"}));
}

TEST(FileSystem, ReadingFromADescriptorStartsAtItsPosition) {
  TempDir dir;
  WriteBytes(dir / "f", "0123456789");
  file::FileDescriptor fd;
  ASSERT_TRUE(file::OpenFileForReading((dir / "f").string(), fd));
  // Moving the descriptor to offset 4 before ReadToEnd shows that it reads from the current
  // position and not from the start.
  ASSERT_EQ(lseek(fd.Get(), 4, SEEK_SET), 4);
  std::string bytes;
  ASSERT_TRUE(file::ReadToEnd(fd.Get(), bytes));
  EXPECT_EQ(bytes, "456789");
  EXPECT_EQ(file::OpenFileForReading(dir.Path().string(), fd).error, EISDIR);
  // -1 is no descriptor at all, which gives EBADF.
  EXPECT_EQ(file::ReadToEnd(-1, bytes).error, EBADF);
}

}  // namespace
