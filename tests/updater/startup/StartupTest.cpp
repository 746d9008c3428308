/*
 * Tests the updater's startup steps: the UTC+8 stamp in the update log file name, finding a
 * command word anywhere in the command line, and answering a command word from the served update
 * description. It also tests RelocateToTemp, which copies the updater and Prot.json into a
 * per-project work folder under TMPDIR and starts the copy. The relocation tests run
 * RELOCATE_HELPER as a separate process and read its printed "end" or "continue". They then poll
 * for the "args" file that the started copy writes. Tests share the CSetupProjectController
 * singleton, so each parses its own configuration first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "foundation/log/LogTime.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"
#include "tests/updater/UpdateServer.h"
#include "setup_common/config/CSetupProjectController.h"
#include "updater/engine/ZUpdateObj.h"
#include "updater/startup/CommandWords.h"
#include "updater/startup/RelocateToTemp.h"
#include "updater/startup/UpdateLogPath.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::TempDir;
using testing_support::UpdateServer;
using testing_support::WriteBytes;

TEST(UpdateLogPath, StampIsUtcPlusEightWithTheDateCarried) {
  CSetupProjectController::GetInstance()->ParseConfig(R"({"projectname":"student"})");
  // 2026-12-14 23:30:05 UTC
  sys::DateTime utc8 = Utc8DateTime(1797291005000LL);
  CString path = MakeUpdateLogPath(u"更新日志", utc8);
  CString expectedTail = u"/student/Data/UpdateLog/更新日志_2026-12-15-07-30-05.txt";
  // Only the tail is compared, because the part of the path before the project folder is not fixed
  // by this test.
  EXPECT_EQ(path.Right(expectedTail.GetLength()), expectedTail);
}

struct WordCase {
  const char16_t* commandLine;
  CommandWord word;
};

TEST(CommandWords, FirstWordOfTheWholeCommandLine) {
  // Words are matched case-sensitively as substrings of the whole line, program path included.
  // When both words appear, the force word is chosen even though the other comes first. Other
  // words give None.
  const WordCase cases[] = {
      {u"/opt/lumo/Update Cmd_IsHasNewVersion Cmd_IsNeedForceUpdata", CommandWord::IsNeedForceUpdate},
      {u"/opt/lumo/Update Cmd_IsHasNewVersion", CommandWord::IsHasNewVersion},
      {u"/opt/lumo/Update xCmd_IsHasNewVersionx", CommandWord::IsHasNewVersion},
      {u"/opt/Cmd_IsNeedForceUpdata/Update", CommandWord::IsNeedForceUpdate},
      {u"/opt/lumo/Update cmd_isneedforceupdata", CommandWord::None},
      {u"/opt/lumo/Update Cmd_StartForceUpdata", CommandWord::None},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(FindCommandWord(c.commandLine), c.word) << text::Utf8FromCString(CString(c.commandLine));
  }
}

class CommandAnswerTest : public testing::Test {
 protected:
  CommandAnswerTest() : server(dir.Path().string()) {
    fs::create_directories(dir / "lumo");
    fs::copy_file(CLIENT_STAND_IN, dir / "lumo" / "Lumova");
    std::string config =
        "{\"projectname\":\"student\",\"appname\":\"Lumova\",\"updatedescurl\":\"" + server.Url("/update.xml") + "\"}";
    CSetupProjectController::GetInstance()->ParseConfig(config.c_str());
    TheUpdateObj().SetCommandLine(u"Update Cmd_IsHasNewVersion AppPath=" + PathText(dir / "lumo"));
  }
  void Describe(const std::string& lowest) {
    WriteBytes(dir / "update.xml", "<U><Header Version=\"1.3.56.0\" LowestVersion=\"" + lowest +
                                       "\" UpdateType=\"3\"/><SetupPackURL/><UpdateDescribeList/></U>");
  }
  TempDir dir;
  UpdateServer server;
};

TEST_F(CommandAnswerTest, AnswersFollowTheUpdateKind) {
  // The log folder is not created here, so answering must create it; the file is read back at the
  // end.
  CString log = PathText(dir / "log" / "版本检测_x.txt");
  Describe("1.4.0.0");  // forced
  EXPECT_EQ(AnswerCommandWord(CommandWord::IsNeedForceUpdate, log), kCommandAnswerYes);
  EXPECT_EQ(AnswerCommandWord(CommandWord::IsHasNewVersion, log), kCommandAnswerYes);
  Describe("1.0.0.0");  // optional
  EXPECT_EQ(AnswerCommandWord(CommandWord::IsNeedForceUpdate, log), kCommandAnswerNo);
  EXPECT_EQ(AnswerCommandWord(CommandWord::IsHasNewVersion, log), kCommandAnswerYes);
  fs::remove(dir / "update.xml");  // nothing to fetch: kind 0
  EXPECT_EQ(AnswerCommandWord(CommandWord::IsNeedForceUpdate, log), kCommandAnswerNo);
  EXPECT_EQ(AnswerCommandWord(CommandWord::IsHasNewVersion, log), kCommandAnswerNo);
  std::string written = ReadBytes(dir / "log" / "版本检测_x.txt");
  EXPECT_NE(written.find("1.03.055.00"), std::string::npos);  // the updater's version line
}

TEST(RelocateToTemp, CopiesItselfAndProtJsonAndStartsTheCopy) {
  TempDir dir;
  fs::create_directories(dir / "install dir");
  fs::copy_file(RELOCATE_HELPER, dir / "install dir" / "Update");
  WriteBytes(dir / "install dir" / "Prot.json", "{\"AgentUrl\":\"http://a\"}");
  fs::create_directories(dir / "tmp");
  // The install folder name has a space, so every path is single-quoted for the shell.
  std::string run = "TMPDIR='" + (dir / "tmp").string() + "' '" + (dir / "install dir" / "Update").string() +
                    "' '{\"projectname\":\"student\"}'";
  int status = -1;
  // "end" means RelocateToTemp started the copy and the installed program should stop.
  EXPECT_EQ(RunShell(run, &status), "end");
  EXPECT_EQ(status, 0);
  fs::path work = dir / "tmp" / "student";
  EXPECT_TRUE(fs::exists(work / "Update"));
  EXPECT_EQ(ReadBytes(work / "Prot.json"), "{\"AgentUrl\":\"http://a\"}");
  // The copy runs on its own, so its "args" file is polled up to 250 times at 20 ms, about five
  // seconds.
  for (int i = 0; i < 250 && !fs::exists(work / "args"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The copy is handed AppPath set to the folder it was copied from.
  EXPECT_EQ(ReadBytes(work / "args"), "AppPath=" + (dir / "install dir").string());

  // Started from the work folder itself, it stays.
  std::string again =
      "TMPDIR='" + (dir / "tmp").string() + "' '" + (work / "Update").string() + "' '{\"projectname\":\"student\"}'";
  EXPECT_EQ(RunShell(again, &status), "continue");
}

TEST(RelocateToTemp, WithoutProtJsonTheCopyStillRuns) {
  TempDir dir;
  fs::copy_file(RELOCATE_HELPER, dir / "Update");
  fs::create_directories(dir / "tmp");
  int status = -1;
  EXPECT_EQ(RunShell("TMPDIR='" + (dir / "tmp").string() + "' '" + (dir / "Update").string() +
                         "' '{\"projectname\":\"student\"}'",
                     &status),
            "end");
  // With no Prot.json beside the updater none appears in the work folder, yet the copy is still
  // started.
  EXPECT_FALSE(fs::exists(dir / "tmp" / "student" / "Prot.json"));
  for (int i = 0; i < 250 && !fs::exists(dir / "tmp" / "student" / "args"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(fs::exists(dir / "tmp" / "student" / "args"));
}

}  // namespace

namespace {

// Runs the installed copy with a shared temporary folder and waits for the
// relocated copy's "args"; the folder the copy ran from.
fs::path RelocateWithSharedTemp(const TempDir& dir) {
  std::string run = "TMPDIR='" + (dir / "tmp").string() + "' '" + (dir / "install" / "Update").string() +
                    "' '{\"projectname\":\"student\"}'";
  int status = -1;
  EXPECT_EQ(RunShell(run, &status), "end");
  // The work folder's name is not known beforehand, because a planted folder makes relocation pick
  // another. So every entry under tmp is checked for "args", and an empty path means none appeared
  // in about five seconds.
  for (int i = 0; i < 250; ++i) {
    for (const auto& entry : fs::directory_iterator(dir / "tmp")) {
      if (fs::exists(entry.path() / "args")) return entry.path();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

struct SharedTempFixture {
  SharedTempFixture() {
    fs::create_directories(dir / "install");
    fs::copy_file(RELOCATE_HELPER, dir / "install" / "Update");
    WriteBytes(dir / "install" / "Prot.json", "{\"AgentUrl\":\"http://a\"}");
    fs::create_directories(dir / "tmp");
    // tmp is world-writable with the sticky bit, like a shared temporary folder, so another user
    // can create the project folder first.
    fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    // A file outside tmp that the planted links point at; its content must stay unchanged.
    WriteBytes(dir / "victim", "root's own file");
  }
  TempDir dir;
};

TEST(RelocateToTemp, AWorkFolderAnotherUserMadeFirstIsNeitherUsedNorWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's folder";
  SharedTempFixture f;
  fs::path planted = f.dir / "tmp" / "student";
  fs::create_directory(planted);
  fs::create_symlink(f.dir / "victim", planted / "Update");
  fs::create_symlink(f.dir / "victim", planted / "Prot.json");
  // Hands the planted folder to uid 65534, so it belongs to another user.
  ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);
  fs::permissions(planted, fs::perms::all);

  fs::path work = RelocateWithSharedTemp(f.dir);
  ASSERT_FALSE(work.empty());
  EXPECT_NE(work, planted);
  // Instead a fresh folder named "student." plus a suffix is made, owner-only, and neither link is
  // written through.
  EXPECT_TRUE(work.filename().string().starts_with("student."));
  EXPECT_EQ(fs::status(work).permissions(), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(f.dir / "victim"), "root's own file");
  EXPECT_EQ(ReadBytes(work / "Prot.json"), "{\"AgentUrl\":\"http://a\"}");
  EXPECT_EQ(ReadBytes(work / "args"), "AppPath=" + (f.dir / "install").string());
  // The copy started there knows the folder as its own and stays.
  int status = -1;
  EXPECT_EQ(RunShell("TMPDIR='" + (f.dir / "tmp").string() + "' '" + (work / "Update").string() +
                         "' '{\"projectname\":\"student\"}'",
                     &status),
            "continue");
}

TEST(RelocateToTemp, OurOwnWorkFolderIsNarrowedAndLinksInItAreReplacedNotFollowed) {
  SharedTempFixture f;
  fs::path work = f.dir / "tmp" / "student";
  fs::create_directory(work);
  // Our own folder, left open to group and others and holding links to the victim.
  fs::permissions(work, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  fs::create_symlink(f.dir / "victim", work / "Update");
  fs::create_symlink(f.dir / "victim", work / "Prot.json");

  EXPECT_EQ(RelocateWithSharedTemp(f.dir), work);
  // The folder is narrowed to owner-only, and both links are replaced by real files rather than
  // followed.
  EXPECT_EQ(fs::status(work).permissions(), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(f.dir / "victim"), "root's own file");
  EXPECT_FALSE(fs::is_symlink(work / "Update"));
  EXPECT_FALSE(fs::is_symlink(work / "Prot.json"));
  EXPECT_EQ(ReadBytes(work / "Prot.json"), "{\"AgentUrl\":\"http://a\"}");
}

TEST(RelocateToTemp, AStaleProtJsonInTheWorkFolderIsNotUsedWhenNoneLiesBesideTheUpdater) {
  SharedTempFixture f;
  // With Prot.json gone from beside the updater, the stale copy in the work folder is removed
  // rather than kept.
  fs::remove(f.dir / "install" / "Prot.json");
  fs::path work = f.dir / "tmp" / "student";
  fs::create_directory(work);
  fs::permissions(work, fs::perms::owner_all);
  WriteBytes(work / "Prot.json", "{\"AgentUrl\":\"http://stale\"}");
  EXPECT_EQ(RelocateWithSharedTemp(f.dir), work);
  EXPECT_FALSE(fs::exists(work / "Prot.json"));
}

}  // namespace
