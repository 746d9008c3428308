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

// A folder with a stand-in xdg-open that records its arguments, first on
// PATH for the test.
class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    m_savedPath = path ? path : "";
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
  EXPECT_EQ(ShellExecute(u"open", "https://help.lumova.example/a?b=c d", {}), ShellResult::Started);
  EXPECT_EQ(WaitForRecord(), "https://help.lumova.example/a?b=c d\n");
  std::filesystem::remove(Record());
  WriteBytes(m_dir / "说明.txt", "doc");
  EXPECT_EQ(ShellExecute(u"OPEN", (m_dir / "说明.txt").string(), {"ignored"}), ShellResult::Started);
  EXPECT_EQ(WaitForRecord(), (m_dir / "说明.txt").string() + "\n");
}

TEST_F(ShellExecuteTest, OurProgramsAreStartedWithTheirArgumentsAsGiven) {
  WriteScript(m_dir / "Uninstall", "printf '%s\\n' \"$@\" > '" + Record().string() + "'\n");
  EXPECT_EQ(ShellExecute(u"open", (m_dir / "Uninstall").string(), {"AppPath=/opt/a b", "$(id)"}), ShellResult::Started);
  EXPECT_EQ(WaitForRecord(), "AppPath=/opt/a b\n$(id)\n");
}

TEST_F(ShellExecuteTest, OtherTargetsAndVerbsStartNothing) {
  WriteBytes(m_dir / "doc.txt", "doc");
  struct Case {
    const char16_t* verb;
    std::string target;
    ShellResult expected;
  };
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
  for (const Case& c : cases) EXPECT_EQ(ShellExecute(c.verb, c.target, {}), c.expected) << c.target;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(Record()));
}

}  // namespace
