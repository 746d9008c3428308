/*
 * Checks zip extraction against unzip as the reference: fixtures from make_zip_fixtures.py are
 * unpacked both by ExtractZipToFolder and by unzip, and the two trees are compared as maps.
 * Further cases cover hostile entry names, corrupt entries, folders or files that cannot be made,
 * names in the ANSI code page, execute bits and the archive's root folder name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "foundation/util/TextConversion.h"
#include "platform/zip/ZipReader.h"
#include "foundation/zip/ZipExtract.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

CString Wide(const fs::path& path) { return CString(WStringFromUtf8(path.string())); }

// Wraps a path in single quotes for the shell, so a path that contains a single quote would break
// the command.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path MakeZip(const TempDir& dir, const std::string& kind) {
  fs::path out = dir / (kind + ".zip");
  // The status starts at -1 so that a shell run that never reports one still fails the check; the
  // path is returned even then.
  int status = -1;
  RunShell("python3 " + Quoted(testing_support::SourcePath("tests/support/make_zip_fixtures.py")) + " " + kind + " " +
               Quoted(out),
           &status);
  EXPECT_EQ(status, 0) << kind;
  return out;
}

// Every entry below `root` (relative path -> content; folders as "<dir>"),
// symbolic links reported as such.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  // A missing root yields an empty map, so "nothing was written" also holds when the folder was
  // never created.
  if (!fs::exists(root)) return tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(entry.path(), root).string();
    // Links are checked first because is_directory and reading a file follow the link to its
    // target.
    if (entry.is_symlink()) {
      tree[relative] = "<symlink>";
    } else if (entry.is_directory()) {
      tree[relative] = "<dir>";
    } else {
      tree[relative] = ReadBytes(entry.path());
    }
  }
  return tree;
}

std::map<std::string, std::string> UnzipTree(const fs::path& archive, const fs::path& target) {
  int status = -1;
  // -o lets unzip overwrite without asking; the tree of its target becomes the expected result.
  RunShell("unzip -q -o " + Quoted(archive) + " -d " + Quoted(target), &status);
  EXPECT_EQ(status, 0);
  return Tree(target);
}

class ZipExtractTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder, so fixtures and targets of different tests never
  // meet.
  TempDir dir;
};

TEST_F(ZipExtractTest, UnpacksWhatUnzipUnpacks) {
  for (const std::string kind : {"tree", "nofolders", "readme", "big", "utf8"}) {
    fs::path archive = MakeZip(dir, kind);
    fs::path ours = dir / (kind + "-ours");
    ASSERT_TRUE(ExtractZipToFolder(Wide(archive), Wide(ours))) << kind;
    // The whole maps must match: same entries, same kinds and the same contents.
    EXPECT_TRUE(Tree(ours) == UnzipTree(archive, dir / (kind + "-unzip"))) << kind;
  }
  EXPECT_EQ(ReadBytes(dir / "tree-ours/dir/sub/b.txt"), "beta");
  EXPECT_TRUE(fs::is_regular_file(dir / "tree-ours/dir/sub/empty.txt"));
  EXPECT_EQ(ReadBytes(dir / "nofolders-ours/dir/deep/er/b.txt"), "beta");
}

TEST_F(ZipExtractTest, ArchivesOfTheZipToolWithAndWithoutFolderEntries) {
  fs::path source = dir / "src";
  WriteBytes(source / "student/media/a.mp3", std::string("\0\1\2mp3", 6));
  WriteBytes(source / "student/main.json", "{\"catalog\":\"c.json\"}");
  WriteBytes(source / "student/resource/resource.json", "{}");
  WriteBytes(source / "student/answer/empty.txt", "");
  // -r -D leaves out the folder entries, so extraction must create parent folders from file names
  // alone.
  for (const std::string flags : {"-r", "-r -D"}) {
    // The name comes from the flags' length: "-r" gives tool2.zip and "-r -D" gives tool5.zip.
    fs::path archive = dir / ("tool" + std::to_string(flags.size()) + ".zip");
    int status = -1;
    RunShell("cd " + Quoted(source) + " && zip -q " + flags + " " + Quoted(archive) + " student", &status);
    ASSERT_EQ(status, 0);
    fs::path ours = dir / ("ours" + std::to_string(flags.size()));
    ASSERT_TRUE(ExtractZipToFolder(Wide(archive), Wide(ours))) << flags;
    EXPECT_TRUE(Tree(ours) == UnzipTree(archive, dir / ("unzip" + std::to_string(flags.size())))) << flags;
    EXPECT_EQ(GetZipRootFolderName(Wide(archive)), CString(u"student")) << flags;
  }
}

TEST_F(ZipExtractTest, RootFolderNames) {
  struct Case {
    std::string kind;
    CString root;
  } cases[] = {{"tree", u"dir"}, {"readme", u"readme.txt"}, {"empty", u""}, {"traversal", u"ok.txt"}};
  for (const Case& c : cases) EXPECT_EQ(GetZipRootFolderName(Wide(MakeZip(dir, c.kind))), c.root) << c.kind;
  // A missing archive gives an empty CString instead of a failure.
  EXPECT_EQ(GetZipRootFolderName(Wide(dir / "missing.zip")), CString());
}

TEST_F(ZipExtractTest, AnEmptyArchiveUnpacksNothing) {
  fs::path target = dir / "empty-target";
  // An empty archive succeeds and leaves the target empty or never created.
  EXPECT_TRUE(ExtractZipToFolder(Wide(MakeZip(dir, "empty")), Wide(target)));
  EXPECT_TRUE(Tree(target).empty());
  EXPECT_FALSE(ExtractZipToFolder(Wide(dir / "missing.zip"), Wide(target)));
  WriteBytes(dir / "not-a.zip", "this is not an archive");
  EXPECT_FALSE(ExtractZipToFolder(Wide(dir / "not-a.zip"), Wide(target)));
}

TEST_F(ZipExtractTest, HostileEntriesAreRefusedBeforeAnythingIsWritten) {
  for (const std::string kind : {"traversal", "absolute", "drive", "backslash", "symlink"}) {
    // The target sits one level below a fresh folder, so the check on that parent shows that
    // nothing was created, not even the target itself.
    fs::path target = dir / (kind + "-target") / "inner";
    EXPECT_FALSE(ExtractZipToFolder(Wide(MakeZip(dir, kind)), Wide(target))) << kind;
    EXPECT_TRUE(Tree(dir / (kind + "-target")).empty()) << kind;
  }
  // No file escaped next to the test folder or into /tmp.
  EXPECT_FALSE(fs::exists(dir / "evil.txt"));
  EXPECT_FALSE(fs::exists("/tmp/lumova-zip-evil.txt"));
}

TEST_F(ZipExtractTest, ACorruptEntryFailsAndLeavesNoFile) {
  struct Case {
    std::string kind;
    std::string badName;
  } cases[] = {{"crc", "bad.txt"}, {"wrongsize", "short.txt"}};
  for (const Case& c : cases) {
    fs::path target = dir / (c.kind + "-target");
    // A file with old content already stands where the corrupt entry would go.
    WriteBytes(target / c.badName, "the previous version");
    EXPECT_FALSE(ExtractZipToFolder(Wide(MakeZip(dir, c.kind)), Wide(target))) << c.kind;
    std::map<std::string, std::string> expected{{"ok.txt", "fine"}, {c.badName, "the previous version"}};
    // ok.txt is there and the old file keeps its content: the bad entry never replaced it, and no
    // leftover from it remains.
    EXPECT_TRUE(Tree(target) == expected) << c.kind << ": no partial or temporary file remains";
  }
}

// The failure's text goes to the caller, who shows it as it shows its
// failures.
TEST_F(ZipExtractTest, AFolderThatCannotBeCreatedStopsTheExtractionAndIsHandedToTheCaller) {
  fs::path target = dir / "blocked";
  // A file named dir stands where the archive's first folder must go, so creating that folder
  // fails.
  WriteBytes(target / "dir", "a file where the folder should go");
  std::vector<std::string> notices;
  EXPECT_FALSE(ExtractZipToFolder(Wide(MakeZip(dir, "tree")), Wide(target),
                                  [&](const CString& text) { notices.push_back(Utf8FromWString(text.Str())); }));
  // Only the blocking file is there: the extraction stopped at the failed folder.
  EXPECT_EQ(Tree(target).size(), 1u);
  // The hook gets the failure's text with the full path of the folder that could not be made.
  EXPECT_EQ(notices, std::vector<std::string>{"创建文件夹:" + (target / "dir").string() + " 失败"});
  // Without a hook the extraction still fails.
  EXPECT_FALSE(ExtractZipToFolder(Wide(MakeZip(dir, "tree")), Wide(target))) << "without a hook: the log";
}

TEST_F(ZipExtractTest, AFileThatCannotBeWrittenFailsTheExtraction) {
  fs::path target = dir / "unwritable";
  // A folder stands where the archive's file dir/a.txt must be written.
  fs::create_directories(target / "dir/a.txt");  // a folder where the file should go
  EXPECT_FALSE(ExtractZipToFolder(Wide(MakeZip(dir, "nofolders")), Wide(target)));
  EXPECT_TRUE(fs::is_directory(target / "dir/a.txt"));
  EXPECT_FALSE(fs::exists(target / "top.txt")) << "the extraction stops at the failed entry";
  std::map<std::string, std::string> expected{{"dir", "<dir>"}, {"dir/a.txt", "<dir>"}};
  EXPECT_TRUE(Tree(target) == expected) << "no temporary file remains";
}

TEST_F(ZipExtractTest, NamesWithoutTheUtf8FlagAreInTheAnsiCodePage) {
  fs::path target = dir / "gbk-target";
  ASSERT_TRUE(ExtractZipToFolder(Wide(MakeZip(dir, "gbk")), Wide(target)));
  // Names stored without the UTF-8 flag are read as GBK, so they come out as the same Chinese
  // names.
  EXPECT_EQ(ReadBytes(target / "中文" / "试卷.txt"), "gbk name");
  EXPECT_EQ(GetZipRootFolderName(Wide(dir / "gbk.zip")), CString(u"中文"));
}

TEST_F(ZipExtractTest, ExecutableEntriesKeepTheirExecuteBit) {
  fs::path target = dir / "exec-target";
  ASSERT_TRUE(ExtractZipToFolder(Wide(MakeZip(dir, "exec")), Wide(target)));
  struct stat info {};
  ASSERT_EQ(stat((target / "bin/run.sh").c_str(), &info), 0);
  // The entry stored as executable gets the owner's execute bit, while the plain data file does
  // not.
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  ASSERT_EQ(stat((target / "bin/data.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IXUSR, 0u);
}

}  // namespace
