#include "updater/engine/LocalFileScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "foundation/md5/Md5.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"

namespace {

using testing_support::PathText;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(LocalFileScan, ScansTheTreeWithoutTheClientsFolders) {
  TempDir dir;
  auto root = dir / "lumo";
  WriteBytes(root / "Lumova", "program");
  WriteBytes(root / ".hidden", "h");
  WriteBytes(root / "sub" / "Html" / "deep.txt", "d");  // only the root's Html is skipped
  for (const char* skipped : {"Audio", "Down", "Html", "Log", "NetImg", ".git"}) {
    WriteBytes(root / skipped / "x.txt", "x");
  }
  WriteBytes(root / "html" / "y.txt", "y");  // names compare case-sensitively
  std::filesystem::create_symlink("/etc", root / "link");

  std::vector<UpdateFileInfo> list;
  ScanLocalFiles(PathText(root) + u"/", list);
  std::vector<std::string> paths;
  for (const UpdateFileInfo& info : list) paths.push_back(testing_support::Utf8(info.path));
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"lumo/.hidden", "lumo/Lumova", "lumo/html/y.txt", "lumo/sub/Html/deep.txt"}));
  auto program = std::find_if(list.begin(), list.end(), [](const UpdateFileInfo& i) { return i.path == u"lumo/Lumova"; });
  ASSERT_NE(program, list.end());
  EXPECT_EQ(testing_support::Utf8(program->md5), Md5HexOfBuffer("program", 7));
}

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
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(SafeListPath(c.listPath, u"lumo"), c.checked) << testing_support::Utf8(CString(c.listPath));
  }
}

TEST(LocalFileScan, DiffKeepsTheRemoteOrderAndComparesDigestsExactly) {
  std::vector<UpdateFileInfo> local = {{u"lumo/a", u"aa", u"", 0}, {u"lumo/b", u"bb", u"", 0}, {u"lumo/only", u"x", u"", 0}};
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
    std::string path = testing_support::Utf8(info.path);
    int i = std::stoi(path.substr(path.rfind("/f") + 2));
    std::string content(static_cast<std::size_t>(i) * 97 + 1, static_cast<char>('a' + i % 26));
    EXPECT_EQ(testing_support::Utf8(info.md5), Md5HexOfBuffer(content.data(), static_cast<int>(content.size())))
        << path;
  }
}

}  // namespace
