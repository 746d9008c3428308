/*
 * Checks the local-file scan and its list helpers against temporary trees. ScanLocalFiles walks a
 * root and appends one entry per kept file, holding a path that starts at the root's own folder
 * name and the file's MD5 hex digest. SafeListPath turns a server list path written with either
 * slash into a forward-slash path inside the installation, or into an empty string when it refuses
 * the path. DiffFileList keeps the remote entries whose digest is missing or different locally.
 * Each test builds its own TempDir, so the tests share no state.
 */
#include "updater/engine/LocalFileScan.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

#include "foundation/md5/Md5.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"

namespace {

using testing_support::PathText;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The skipped names count only directly below the root. The same names one folder deeper stay in
// the list, and so does "html" in lower case.
TEST(LocalFileScan, ScansTheTreeWithoutTheClientsFolders) {
  TempDir dir;
  auto root = dir / "lumo";
  WriteBytes(root / "Lumova", "program");
  WriteBytes(root / ".hidden", "h");
  WriteBytes(root / "sub" / "Html" / "deep.txt", "d");      // only the root's Html is skipped
  WriteBytes(root / "sub" / "examdata" / "deep.txt", "d");  // and only the data folders of the root
  // Each skipped entry gets one file. If a skipped folder were walked, it would add an entry such
  // as lumo/Audio/x.txt that the expected list lacks.
  for (const char* skipped : {"Audio", "Down", "Html", "Log", "NetImg", "examdata", "Html/student/data", ".git"}) {
    WriteBytes(root / skipped / "x.txt", "x");
  }
  WriteBytes(root / "html" / "y.txt", "y");  // names compare case-sensitively
  // The link leads out of the tree, and the expected list has neither a lumo/link entry nor
  // anything under /etc.
  std::filesystem::create_symlink("/etc", root / "link");

  std::vector<UpdateFileInfo> list;
  // The root is passed with a trailing slash here and without one in the other tests, and both
  // forms give paths like lumo/Lumova.
  ScanLocalFiles(PathText(root) + u"/", list);
  std::vector<std::string> paths;
  for (const UpdateFileInfo& info : list) paths.push_back(text::Utf8FromCString(info.path));
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"lumo/.hidden", "lumo/Lumova", "lumo/html/y.txt", "lumo/sub/Html/deep.txt",
                                             "lumo/sub/examdata/deep.txt"}));
  auto program =
      std::find_if(list.begin(), list.end(), [](const UpdateFileInfo& i) { return i.path == u"lumo/Lumova"; });
  ASSERT_NE(program, list.end());
  // The digest must equal the MD5 of the file's 7 bytes, which shows the scan reads content, not
  // only names.
  EXPECT_EQ(text::Utf8FromCString(program->md5), Md5HexOfBuffer("program", 7));
}

// What another user made in the installation is no part of the product: not
// walked, not read - a student's sparse 50 GB file, in a data folder or
// anywhere a student could have put it, costs the scan nothing.
TEST(LocalFileScan, WhatIsNotRootsIsNeitherWalkedNorRead) {
  // chown to another user needs root, so any other user skips the test rather than failing it.
  if (geteuid() != 0) GTEST_SKIP() << "the updater scans as root; files of others need root to make";
  constexpr uid_t kStudent = 65534;
  TempDir dir;
  auto root = dir / "lumo";
  WriteBytes(root / "Lumova", "program");
  WriteBytes(root / "planted.so", "a student's");
  WriteBytes(root / "theirs" / "inside.txt", "root's file in a student's folder");
  for (const char* sparse : {"examdata/exam_1001.zip", "big.bin"}) {
    WriteBytes(root / sparse, "");
    // 50ull << 30 is 50 × 1073741824 bytes. resize_file grows the empty file without writing data,
    // so only a reader of its content pays for that size.
    std::filesystem::resize_file(root / sparse, 50ull << 30);
    chown((root / sparse).c_str(), kStudent, kStudent);
  }
  chown((root / "planted.so").c_str(), kStudent, kStudent);
  chown((root / "theirs").c_str(), kStudent, kStudent);
  // A reader that opens a FIFO with no writer would block, and the pipe is expected to be absent
  // from the list as well.
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0644), 0);

  // The scan runs on its own thread so the test can bound it with a timeout instead of hanging.
  auto scanned = std::async(std::launch::async, [&] {
    std::vector<UpdateFileInfo> list;
    ScanLocalFiles(PathText(root), list);
    return list;
  });
  // Reading the 50 GB files would take far longer than this.
  ASSERT_EQ(scanned.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the scan read what is not root's";
  std::vector<UpdateFileInfo> list = scanned.get();
  // Only the root-owned Lumova is left. planted.so and both big files belong to the student,
  // theirs/inside.txt lies in the student's folder, and pipe is not a regular file.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, u"lumo/Lumova");
}

// One SafeListPath case: the list path from the server and the expected result, where u"" means
// refused.
struct PathCase {
  const char16_t* listPath;
  const char16_t* checked;
};

TEST(LocalFileScan, ListPathsMustStayInsideTheInstallation) {
  const PathCase cases[] = {
      {u"lumo\\Lumova", u"lumo/Lumova"},
      {u"lumo/sub\\b.txt", u"lumo/sub/b.txt"},
      {u"lumo\\..\\evil", u""},
      {u"lumo\\sub\\..\\..\\evil", u""},
      {u"\\lumo\\x", u""},
      {u"/etc/passwd", u""},
      {u"C:\\lumo\\x", u""},
      {u"other\\x", u""},
      {u"lumo", u""},
      {u"lumox\\y", u""},
      // The students' data folders are theirs.
      {u"lumo\\examdata\\exam_1001.zip", u""},
      {u"lumo\\Audio", u""},
      {u"lumo\\Html\\student\\data\\1001\\main.json", u""},
      {u"lumo\\Html\\student\\.\\data\\x", u""},
      {u"lumo\\Log\\u1001\\log.txt", u""},
      {u"lumo\\Html\\student\\js\\exam.js", u"lumo/Html/student/js/exam.js"},
      {u"lumo\\sub\\Audio\\a.wav", u"lumo/sub/Audio/a.wav"},
      {u"lumo\\Audios", u"lumo/Audios"},
  };
  for (const PathCase& c : cases) {
    // The second argument is the installation's folder name. For example, "lumox\\y" only shares a
    // prefix with "lumo" and is refused, while "lumo\\Audios" is not the Audio folder and passes.
    EXPECT_EQ(SafeListPath(c.listPath, u"lumo"), c.checked) << text::Utf8FromCString(CString(c.listPath));
  }
}

// Output follows remote order. c is output because it is absent locally, then b because "BB" is
// not "bb". a matches once its backslash is compared as a slash, and lumo/only, which is local
// only, produces nothing.
TEST(LocalFileScan, DiffKeepsTheRemoteOrderAndComparesDigestsExactly) {
  std::vector<UpdateFileInfo> local = {
      {u"lumo/a", u"aa", u"", 0}, {u"lumo/b", u"bb", u"", 0}, {u"lumo/only", u"x", u"", 0}};
  std::vector<UpdateFileInfo> remote = {
      {u"lumo\\c", u"cc", u"u3", 0}, {u"lumo\\a", u"aa", u"u1", 0}, {u"lumo\\b", u"BB", u"u2", 0}};
  std::vector<UpdateFileInfo> out;
  DiffFileList(local, remote, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].downUrl, u"u3");
  EXPECT_EQ(out[1].downUrl, u"u2");  // differs only in letter case, fetched again
}

}  // namespace

namespace {

// Many files digested at once: every entry carries its own file's digest.
TEST(LocalFileScan, ManyFilesEachGetTheirOwnDigest) {
  // 300 files are spread over the folders d0 to d6, each i*97+1 bytes of one letter, so no two
  // have the same content. For example, f27 holds 2620 bytes of 'b'.
  TempDir dir;
  auto root = dir / "student";
  for (int i = 0; i < 300; ++i) {
    std::string content(static_cast<std::size_t>(i) * 97 + 1, static_cast<char>('a' + i % 26));
    WriteBytes(root / ("d" + std::to_string(i % 7)) / ("f" + std::to_string(i)), content);
  }
  std::vector<UpdateFileInfo> list;
  ScanLocalFiles(PathText(root), list);
  ASSERT_EQ(list.size(), 300u);
  for (const UpdateFileInfo& info : list) {
    std::string path = text::Utf8FromCString(info.path);
    // The index comes from the name after the last "/f", so "student/d6/f27" gives 27, and the
    // expected content is rebuilt from it.
    int i = std::stoi(path.substr(path.rfind("/f") + 2));
    std::string content(static_cast<std::size_t>(i) * 97 + 1, static_cast<char>('a' + i % 26));
    EXPECT_EQ(text::Utf8FromCString(info.md5), Md5HexOfBuffer(content.data(), static_cast<int>(content.size())))
        << path;
  }
}

}  // namespace
