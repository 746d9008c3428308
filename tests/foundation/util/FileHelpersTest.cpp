/*
 * Checks the file helpers against real files in a fresh temporary folder: reading a whole file
 * into a buffer, reading and writing JSON settings, copying a folder tree, replacing a file and
 * naming the running executable and its version record. Files are made with WriteBytes and read
 * back with ReadBytes, and Python through RunShell serves as an independent GBK decoder for the
 * written settings.
 */
#include <gtest/gtest.h>

#include "foundation/util/FolderCopy.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextConversion.h"
#include "foundation/util/VersionText.h"
#include "foundation/util/WholeFile.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

TEST(WholeFile, ReadsWithTwoZeroBytesBehindAndReportsFailures) {
  TempDir dir;
  WriteBytes(dir / "f", "abc");
  WriteBytes(dir / "empty", "");
  FileBuffer buffer;
  ASSERT_TRUE(ReadWholeFile(PathText(dir / "f"), buffer));
  ASSERT_EQ(buffer.Size(), 3u);
  // Data() is read five bytes wide: the three bytes of the file and the two zero bytes the reader
  // keeps behind them, so callers may treat the data as zero-terminated text of either width.
  EXPECT_EQ(std::string(buffer.Data(), 5), std::string("abc\0\0", 5));

  // A file that cannot be opened leaves the buffer as it was.
  EXPECT_FALSE(ReadWholeFile(PathText(dir / "missing"), buffer));
  EXPECT_EQ(buffer.Size(), 3u);

  // An empty file succeeds but leaves no storage at all, so Data() is null; a caller must check
  // Size() before reading Data().
  ASSERT_TRUE(ReadWholeFile(PathText(dir / "empty"), buffer));
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Data(), nullptr);
}

TEST(WholeFile, JsonFilesAreReadUpToTheirFirstZeroWithoutSkippingAMark) {
  TempDir dir;
  // Sixteen bytes: the eight of {"a": 1}, a zero, then seven bytes of garbage that the parser must
  // never see.
  WriteBytes(dir / "plain.json", std::string("{\"a\": 1}\0garbage", 16));
  WriteBytes(dir / "bom.json", "\xEF\xBB\xBF{\"a\": 1}");
  WriteBytes(dir / "empty.json", "");
  Json::Value root;
  EXPECT_TRUE(ReadJsonFile(PathText(dir / "plain.json"), root));
  EXPECT_EQ(root["a"].asInt(), 1);
  // The leading UTF-8 byte-order mark is handed to the parser as it is, so the parse fails instead
  // of skipping it.
  EXPECT_FALSE(ReadJsonFile(PathText(dir / "bom.json"), root));
  EXPECT_FALSE(ReadJsonFile(PathText(dir / "empty.json"), root));
  EXPECT_FALSE(ReadJsonFile(PathText(dir / "none.json"), root));
}

TEST(WholeFile, WriteTextFileWritesStyledJsonInGbkAndReportsAFailedWrite) {
  TempDir dir;
  Json::Value v;
  v["AudioFile"] = "答案.mp3";
  v["score"] = 1.5;
  ASSERT_TRUE(WriteTextFile(PathText(dir / "r.config"), v));
  // Python opens the file as GBK and parses it as JSON, so the value matches only if the non-ASCII
  // text was written in GBK and the JSON is well formed.
  std::string decoded = RunShell(
      "python3 -c 'import json,sys; d=json.loads(open(sys.argv[1],"
      "encoding=\"gbk\").read()); sys.stdout.write(d[\"AudioFile\"])' " +
      (dir / "r.config").string());
  EXPECT_EQ(decoded, "答案.mp3");
  // The styled writer puts a line break and indentation right after the opening brace.
  EXPECT_EQ(ReadBytes(dir / "r.config").substr(0, 3), "{\n ");

  // /dev/full opens but refuses every write, so this call fails only if write errors are checked,
  // not just the open.
  EXPECT_FALSE(WriteTextFile(u"/dev/full", v));
  EXPECT_FALSE(WriteTextFile(PathText(dir / "no/such/folder/x"), v));
}

TEST(FolderCopy, CopiesTheWholeTreeAndReportsAnyFailure) {
  TempDir dir;
  WriteBytes(dir / "src/a.txt", "A");
  WriteBytes(dir / "src/sub/b.txt", "B");
  WriteBytes(dir / "src/sub/deeper/c.txt", "C");
  // A file already at the destination is overwritten by the copy.
  WriteBytes(dir / "dst/a.txt", "old");
  ASSERT_TRUE(CopyFolderTree(PathText(dir / "src"), PathText(dir / "dst")));
  EXPECT_EQ(ReadBytes(dir / "dst/a.txt"), "A");
  EXPECT_EQ(ReadBytes(dir / "dst/sub/deeper/c.txt"), "C");

  // A file standing where a sub-folder must go: that part fails, the rest is
  // copied, and the result says so even though the last copy succeeded.
  WriteBytes(dir / "src/z.txt", "Z");
  // The folder blocked/sub cannot be created over this file, so only that branch of the copy
  // fails.
  WriteBytes(dir / "blocked/sub", "a file, not a folder");
  EXPECT_FALSE(CopyFolderTree(PathText(dir / "src"), PathText(dir / "blocked")));
  // z.txt is still copied after the failed branch: the copy goes on and only the overall result
  // reports the failure.
  EXPECT_EQ(ReadBytes(dir / "blocked/z.txt"), "Z");

  EXPECT_FALSE(CopyFolderTree(PathText(dir / "nothing"), PathText(dir / "dst2")));
}

TEST(FolderCopy, ReplaceFileKeepsTheTargetWhenTheRenameFails) {
  TempDir dir;
  WriteBytes(dir / "new", "new");
  WriteBytes(dir / "target", "old");
  // Moving a missing file fails and must leave the target's old content untouched.
  EXPECT_FALSE(ReplaceFile(PathText(dir / "absent"), PathText(dir / "target")));
  EXPECT_EQ(ReadBytes(dir / "target"), "old");
  EXPECT_TRUE(ReplaceFile(PathText(dir / "new"), PathText(dir / "target")));
  EXPECT_EQ(ReadBytes(dir / "target"), "new");
}

TEST(ModulePath, NamesTheRunningExecutable) {
  CString path = GetModulePath();
  // The module path is the fully resolved path of the running binary, as /proc/self/exe resolves
  // to.
  EXPECT_EQ(Utf8FromWString(path.Str()), std::filesystem::canonical("/proc/self/exe").string());
  // The module folder comes without a trailing separator, and the test binary must be named
  // foundation_util_test.
  EXPECT_EQ(GetModuleDir() + u"/foundation_util_test", path);
  // An existing path comes back unchanged, while a missing or empty path yields an empty CString.
  EXPECT_EQ(GetShortPath(path), path);
  EXPECT_EQ(GetShortPath(u"/no/such/path"), CString());
  EXPECT_EQ(GetShortPath(u""), CString());
}

TEST(VersionText, ReadsTheRecordOfTheRunningExecutable) {
  // The project's version 1.3.55.0 is stored as "1, 3, 55, 0".
  CString version = GetFileVersionText(GetModulePath());
  // Each part is zero-padded to a fixed width: 1 stays "1", 3 becomes "03", 55 becomes "055" and 0
  // becomes "00".
  EXPECT_EQ(version, CString(u"1.03.055.00"));
  EXPECT_EQ(GetVersionResourceText(GetModulePath(), false), version);
  int a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(std::sscanf(Utf8FromWString(version.Str()).c_str(), "%d.%d.%d.%d", &a, &b, &c, &d), 4);
  // The padded parts read back as numbers: 1*1000000 + 3*10000 + 55*10 + 0 = 1030550.
  EXPECT_EQ(a * 1000000 + b * 10000 + c * 10 + d, 1030550);

  // A binary with no version record, a plain text file and a missing file all give an empty text
  // rather than a failure.
  EXPECT_EQ(GetFileVersionText(u"/bin/sh"), CString());  // ELF without a record
  EXPECT_EQ(GetFileVersionText(u"/etc/hostname"), CString());
  EXPECT_EQ(GetFileVersionText(u"/no/such/file"), CString());
}

}  // namespace
