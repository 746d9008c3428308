/*
 * Tests ShellExecute with a script named xdg-open put first on PATH, which writes each argument it
 * gets on its own line of a record file. Web addresses and existing documents go to xdg-open,
 * while an executable is started directly with its arguments unchanged, unless the caller's policy
 * refuses programs. The test also checks that a finished xdg-open is reaped, that only absolute
 * PATH folders are searched, and that other schemes, relative or missing targets, folders and
 * other verbs start nothing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/shell/ShellExecute.h"
#include "tests/support/TempDir.h"

using namespace shell;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

constexpr ProgramPolicy kStart = ProgramPolicy::StartPrograms;
constexpr ProgramPolicy kRefuse = ProgramPolicy::RefusePrograms;

// A folder with a stand-in xdg-open that records its arguments, first on
// PATH for the test.
class ShellExecuteTest : public ::testing::Test {
 protected:
  // PATH is saved so TearDown can restore it. The script's folder is then put in front of the
  // rest.
  void SetUp() override {
    const char* path = std::getenv("PATH");
    m_savedPath = path ? path : "";
    // printf prints each argument on its own line, so an argument that holds spaces stays on one
    // line.
    WriteScript(m_dir / "bin/xdg-open", "printf '%s\\n' \"$@\" > '" + Record().string() + "'\n");
    setenv("PATH", ((m_dir / "bin").string() + ":" + m_savedPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", m_savedPath.c_str(), 1); }

  std::filesystem::path Record() const { return m_dir / "record.txt"; }

  static void WriteScript(const std::filesystem::path& path, const std::string& body) {
    WriteBytes(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
  }

  // The recorded arguments, once the started program has written them.
  std::string WaitForRecord() const {
    // Polls every 20 ms for up to 10 seconds. Text ending in a newline counts as complete, because
    // printf ends every argument with one, and a timeout returns empty text.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string text = ReadBytes(Record());
      if (!text.empty() && text.back() == '\n') return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }

  testing_support::TempDir m_dir;
  std::string m_savedPath;
};

TEST_F(ShellExecuteTest, WebAddressesAndDocumentsGoToXdgOpen) {
  // The address, with its query and a space, must arrive as one unchanged argument.
  EXPECT_EQ(ShellExecute(u"open", "https://help.lumova.example/a?b=c d", {}, kStart), ShellResult::Started);
  EXPECT_EQ(WaitForRecord(), "https://help.lumova.example/a?b=c d\n");
  // The record is removed so the next wait cannot see the old text.
  std::filesystem::remove(Record());
  WriteBytes(m_dir / "说明.txt", "doc");
  // The verb matches in any case, and a document's extra argument is not passed on.
  EXPECT_EQ(ShellExecute(u"OPEN", (m_dir / "说明.txt").string(), {"ignored"}, kStart), ShellResult::Started);
  EXPECT_EQ(WaitForRecord(), (m_dir / "说明.txt").string() + "\n");
}

TEST_F(ShellExecuteTest, OurProgramsAreStartedWithTheirArgumentsAsGiven) {
  WriteScript(m_dir / "Uninstall", "printf '%s\\n' \"$@\" > '" + Record().string() + "'\n");
  EXPECT_EQ(ShellExecute(u"open", (m_dir / "Uninstall").string(), {"AppPath=/opt/a b", "$(id)"}, kStart),
            ShellResult::Started);
  // Arguments arrive separately and literally: "$(id)" is not expanded on the way.
  EXPECT_EQ(WaitForRecord(), "AppPath=/opt/a b\n$(id)\n");
}

// A caller that refuses programs still opens addresses and documents, but
// an executable file starts nothing, with or without arguments.
TEST_F(ShellExecuteTest, ACallerThatRefusesProgramsOpensOnlyAddressesAndDocuments) {
  WriteScript(m_dir / "Uninstall", "printf '%s\\n' \"$@\" > '" + Record().string() + "'\n");
  EXPECT_EQ(ShellExecute(u"open", (m_dir / "Uninstall").string(), {"x"}, kRefuse), ShellResult::Refused);
  // A program is refused with or without arguments.
  EXPECT_EQ(ShellExecute(u"open", (m_dir / "Uninstall").string(), {}, kRefuse), ShellResult::Refused);
  WriteBytes(m_dir / "doc.txt", "doc");
  EXPECT_EQ(ShellExecute(u"open", (m_dir / "doc.txt").string(), {}, kRefuse), ShellResult::Started);
  EXPECT_EQ(WaitForRecord(), (m_dir / "doc.txt").string() + "\n") << "xdg-open, not the program";
  std::filesystem::remove(Record());
  // An http address still goes to xdg-open under the refusing policy.
  EXPECT_EQ(ShellExecute(u"open", "http://127.0.0.1:9/a", {}, kRefuse), ShellResult::Started);
  EXPECT_EQ(WaitForRecord(), "http://127.0.0.1:9/a\n");
}

// Nobody waits for what "open" starts: once it ends it is reaped, never
// left behind as a zombie (its /proc entry goes only when it is reaped).
TEST_F(ShellExecuteTest, WhatOpenStartedIsReapedWhenItEnds) {
  // This script records its own process id instead of its arguments.
  WriteScript(m_dir / "bin/xdg-open", "echo $$ > '" + Record().string() + "'\n");
  EXPECT_EQ(ShellExecute(u"open", "https://help.lumova.example/", {}, kStart), ShellResult::Started);
  const std::string pid = WaitForRecord();
  ASSERT_FALSE(pid.empty()) << "xdg-open did not run";
  // Drops the newline after the id.
  const std::filesystem::path proc = "/proc/" + pid.substr(0, pid.size() - 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits up to 30 seconds for the /proc entry to go.
  while (std::filesystem::exists(proc) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(std::filesystem::exists(proc)) << "the ended xdg-open was left a zombie";
}

// With no xdg-open on PATH an address cannot be opened: a failure, not a
// refusal. Only absolute folders of PATH are searched.
TEST_F(ShellExecuteTest, WithoutXdgOpenAnAddressFails) {
  // With PATH naming only a missing folder, no xdg-open is found and opening fails.
  setenv("PATH", (m_dir / "empty").string().c_str(), 1);
  EXPECT_EQ(FindXdgOpen(), "");
  EXPECT_EQ(ShellExecute(u"open", "https://help.lumova.example/", {}, kStart), ShellResult::Failed);
  // The relative entry is skipped, and the script is found in the absolute folder after it.
  setenv("PATH", ("relative:" + (m_dir / "bin").string()).c_str(), 1);
  EXPECT_EQ(FindXdgOpen(), (m_dir / "bin/xdg-open").string());
}

TEST_F(ShellExecuteTest, OtherTargetsAndVerbsStartNothing) {
  WriteBytes(m_dir / "doc.txt", "doc");
  struct Case {
    const char16_t* verb;
    std::string target;
    ShellResult expected;
  };
  // Other schemes, a relative name, a name starting with '-', a missing path, a folder and runas
  // are refused, while the pin verbs are unsupported, under both policies.
  const Case cases[] = {
      {u"open", "file:///etc/passwd", ShellResult::Refused},
      {u"open", "ftp://host/x", ShellResult::Refused},
      {u"open", "javascript:alert(1)", ShellResult::Refused},
      {u"open", "doc.txt", ShellResult::Refused},
      {u"open", "-doc.txt", ShellResult::Refused},
      {u"open", (m_dir / "missing").string(), ShellResult::Refused},
      {u"open", m_dir.Path().string(), ShellResult::Refused},
      {u"taskbarpin", (m_dir / "doc.txt").string(), ShellResult::Unsupported},
      {u"taskbarunpin", (m_dir / "doc.txt").string(), ShellResult::Unsupported},
      {u"startunpin", m_dir.Path().string(), ShellResult::Unsupported},
      {u"pintostartscreen", (m_dir / "doc.txt").string(), ShellResult::Unsupported},
      {u"runas", (m_dir / "doc.txt").string(), ShellResult::Refused},
  };
  for (const Case& c : cases) {
    for (ProgramPolicy policy : {kStart, kRefuse}) {
      EXPECT_EQ(ShellExecute(c.verb, c.target, {}, policy), c.expected) << c.target;
    }
  }
  // The 200 ms give any wrongly started xdg-open time to write, so a missing record shows that
  // nothing ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(Record()));
}

}  // namespace
