// The settings files beside the program: ProxyConfigInfo.json, ConfigInfo.json
// and the installed ClientSettings.json. The program folder of a test is the
// folder of its executable, so the fixture cleans the three files there.

#include "client/settings/ExitPassword.h"
#include "client/settings/ProxyConfig.h"
#include "client/settings/ZConfigInfo.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

std::filesystem::path ProgramFile(const char* name) {
  return std::filesystem::path(text::Utf8FromUtf16(GetModuleDir().Str())) / name;
}

std::string Gbk(const char16_t* wide) { return text::AnsiFromUtf16(wide); }

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    for (const char* name : {"ProxyConfigInfo.json", "ConfigInfo.json", "ClientSettings.json"}) {
      std::filesystem::permissions(ProgramFile(name), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec());
      std::filesystem::remove(ProgramFile(name), ec());
    }
  }
  static std::error_code& ec() {
    static std::error_code e;
    return e;
  }
  static void WriteProxy(const std::string& bytes) {
    WriteBytes(ProgramFile("ProxyConfigInfo.json"), bytes);
  }
  static void InstallDefaultPassword() {
    WriteBytes(ProgramFile("ClientSettings.json"), "{\n   \"defaultExitPwd\" : \"tulo\"\n}\n");
  }
};

TEST_F(SettingsTest, PathsLieBesideTheProgram) {
  EXPECT_EQ(ProxyConfigInfoPath(), GetModuleDir() + u"/ProxyConfigInfo.json");
  EXPECT_EQ(ConfigInfoPath(), GetModuleDir() + u"/ConfigInfo.json");
}

TEST_F(SettingsTest, ValuesAreReadThroughTheirTextForm) {
  struct Case {
    const char* json;
    int enableProxy;
    int netMode;
    const char16_t* port;
  } cases[] = {
      {R"({"EnableProxy": 1, "NetMode": 2, "ServerAPIPort": "8080"})", 1, 2, u"8080"},
      {R"({"EnableProxy": "1", "NetMode": "  -3x", "ServerAPIPort": 8080})", 1, -3, u"8080"},
      {R"({"EnableProxy": true, "NetMode": "abc", "ServerAPIPort": null})", 0, 0, u""},
      {R"({"EnableProxy": [1], "NetMode": {}, "ServerAPIPort": [8080]})", 0, 0, u""},
      {R"({"EnableProxy": 99999999999, "NetMode": "+7"})", 2147483647, 7, u""},
  };
  for (const Case& c : cases) {
    WriteProxy(c.json);
    const sProxyConfig config = ReadProxyConfig();
    EXPECT_EQ(config.EnableProxy, c.enableProxy) << c.json;
    EXPECT_EQ(config.NetMode, c.netMode) << c.json;
    EXPECT_EQ(config.ServerAPIPort, CString(c.port)) << c.json;
  }
}

TEST_F(SettingsTest, EveryKeyIsRead) {
  WriteProxy(R"({"ServerIP":"10.0.0.1","ServerPort":"81","ServerAPIIP":"10.0.0.2",)"
             R"("ServerAPIPort":"8090","NetMode":"1","EnableProxy":"1","exitPwd":"abc"})");
  const sProxyConfig config = ReadProxyConfig();
  EXPECT_EQ(config.ServerIP, u"10.0.0.1");
  EXPECT_EQ(config.ServerPort, u"81");
  EXPECT_EQ(config.ServerAPIIP, u"10.0.0.2");
  EXPECT_EQ(config.ServerAPIPort, u"8090");
  EXPECT_EQ(ReadExitPassword(), u"abc");
}

TEST_F(SettingsTest, UnusableFilesGiveTheDefaults) {
  for (const char* content : {"", "not json", "[1,2]", "{\"ServerAPIIP\": "}) {
    WriteProxy(content);
    const sProxyConfig config = ReadProxyConfig();
    EXPECT_TRUE(config.ServerAPIIP.IsEmpty()) << content;
    EXPECT_EQ(config.EnableProxy, 0) << content;
    EXPECT_TRUE(ReadExitPassword().IsEmpty()) << content;
  }
  std::filesystem::remove(ProgramFile("ProxyConfigInfo.json"));
  EXPECT_TRUE(ReadProxyConfig().ServerAPIIP.IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(ProgramFile("ProxyConfigInfo.json")))
      << "reading must not create the file";
}

TEST_F(SettingsTest, AReadOnlyFileStillGivesItsValues) {
  WriteProxy(R"({"ServerAPIIP":"192.168.1.5","exitPwd":"ro"})");
  std::filesystem::permissions(ProgramFile("ProxyConfigInfo.json"),
                               std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadProxyConfig().ServerAPIIP, u"192.168.1.5");
  EXPECT_EQ(ReadExitPassword(), u"ro");
}

// Installed, the program folder is root's and the settings file is open to
// every user: a student's save rewrites the file itself, shorter or longer.
TEST_F(SettingsTest, AStudentRewritesTheSettingsInAFolderHeCannotWriteIn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a student in a folder of root's";
  std::filesystem::path folder = ProgramFile("ProxyConfigInfo.json").parent_path();
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  ASSERT_EQ(st.st_mode & S_IWOTH, 0u) << "the test's program folder must be closed to other users";
  for (const char* address : {"10.1.2.3", "192.168.100.200.example.org"}) {
    WriteProxy(R"({"ServerAPIIP":"10.0.0.2","ServerAPIPort":"8090","exitPwd":"secret","Padding":"xxxxxxxxxxxx"})");
    ASSERT_EQ(chmod(ProgramFile("ProxyConfigInfo.json").c_str(), 0666), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(10);
      sProxyConfig config = ReadProxyConfig();
      config.ServerAPIIP = CString(text::Utf16FromUtf8(address));
      WriteProxyConfig(config);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadProxyConfig().ServerAPIIP, CString(text::Utf16FromUtf8(address)));
    EXPECT_EQ(ReadExitPassword(), u"secret");
    std::string bytes = ReadBytes(ProgramFile("ProxyConfigInfo.json"));
    EXPECT_EQ(bytes.back(), '\n') << "cut to the new text's length";
    EXPECT_EQ(bytes.find("  \n", bytes.size() - 3), std::string::npos);
    ASSERT_EQ(stat(ProgramFile("ProxyConfigInfo.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the same file, still root's";
  }
}

// A student's client killed while it rewrites the file in place: a restart
// finds the old address or the new one, whole.
TEST_F(SettingsTest, AKillDuringARewriteInPlaceLeavesWholeSettings) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a student in a folder of root's";
  const CString kShort = u"10.1.2.3";
  const CString kLong = u"server-with-a-long-name.school.example.org";
  WriteProxy(R"({"ServerAPIIP":"10.1.2.3","ServerAPIPort":"8090","exitPwd":"secret"})");
  ASSERT_EQ(chmod(ProgramFile("ProxyConfigInfo.json").c_str(), 0666), 0);
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(10);
      for (int i = 0;; ++i) {
        sProxyConfig config = ReadProxyConfig();
        config.ServerAPIIP = i % 2 ? kShort : kLong;
        WriteProxyConfig(config);
      }
    }
    usleep(static_cast<useconds_t>(2000 + (round * 7919) % 20000));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const CString address = ReadProxyConfig().ServerAPIIP;
    EXPECT_TRUE(address == kShort || address == kLong) << "round " << round << ": "
                                                        << ReadBytes(ProgramFile("ProxyConfigInfo.json"));
    EXPECT_EQ(ReadExitPassword(), u"secret");
  }
}

TEST_F(SettingsTest, TheFileIsTakenInTheAnsiCodePage) {
  WriteProxy("{\"exitPwd\":\"" + Gbk(u"考试") + "\"}");
  EXPECT_EQ(ReadExitPassword(), u"考试");
  // The same text saved as UTF-8 is read as GBK bytes and so differs.
  WriteProxy("{\"exitPwd\":\"考试\"}");
  EXPECT_NE(ReadExitPassword(), u"考试");
}

TEST_F(SettingsTest, RewritingTheAddressKeepsEveryOtherKey) {
  InstallDefaultPassword();
  WriteProxy(R"({"ServerIP":"10.0.0.1","ServerPort":"81","NetMode":"2","EnableProxy":"0",)"
             R"("ServerAPIIP":"10.0.0.2","ServerAPIPort":"8090","exitPwd":"secret","Extra":[1]})");
  sProxyConfig config = ReadProxyConfig();
  config.ServerAPIIP = u"172.16.0.9";
  config.EnableProxy = 1;
  WriteProxyConfig(config);
  EXPECT_EQ(ReadBytes(ProgramFile("ProxyConfigInfo.json")),
            "{\n"
            "   \"EnableProxy\" : 1,\n"
            "   \"Extra\" : [ 1 ],\n"
            "   \"NetMode\" : \"2\",\n"
            "   \"ServerAPIIP\" : \"172.16.0.9\",\n"
            "   \"ServerAPIPort\" : \"8090\",\n"
            "   \"ServerIP\" : \"10.0.0.1\",\n"
            "   \"ServerPort\" : \"81\",\n"
            "   \"exitPwd\" : \"secret\"\n"
            "}\n");
}

TEST_F(SettingsTest, TheDefaultExitPasswordIsWrittenOnlyWhenNoneIsConfigured) {
  InstallDefaultPassword();
  sProxyConfig config;
  config.ServerAPIIP = u"10.1.1.1";
  config.ServerAPIPort = u"80";
  config.EnableProxy = 1;
  WriteProxyConfig(config);  // no file yet
  EXPECT_EQ(ReadExitPassword(), u"tulo");
  EXPECT_EQ(ReadProxyConfig().ServerAPIIP, u"10.1.1.1");

  // Without the installation's settings file the built-in default applies.
  std::filesystem::remove(ProgramFile("ClientSettings.json"));
  std::filesystem::remove(ProgramFile("ProxyConfigInfo.json"));
  WriteProxyConfig(config);
  EXPECT_EQ(ReadExitPassword(), u"tulo");
  EXPECT_EQ(ReadProxyConfig().ServerAPIPort, u"80");

  // An installation that sets an empty default writes none.
  WriteBytes(ProgramFile("ClientSettings.json"), R"({"defaultExitPwd":""})");
  std::filesystem::remove(ProgramFile("ProxyConfigInfo.json"));
  WriteProxyConfig(config);
  EXPECT_TRUE(ReadExitPassword().IsEmpty());
}

TEST_F(SettingsTest, NonAsciiAddressesAreWrittenInTheAnsiCodePage) {
  sProxyConfig config;
  config.ServerAPIIP = u"监考机";
  WriteProxyConfig(config);
  const std::string bytes = ReadBytes(ProgramFile("ProxyConfigInfo.json"));
  EXPECT_NE(bytes.find(Gbk(u"监考机")), std::string::npos);
  EXPECT_EQ(ReadProxyConfig().ServerAPIIP, u"监考机");
}

TEST_F(SettingsTest, EverySaveOfTheLoginListWritesTheSubstitutedEmptyList) {
  WriteBytes(ProgramFile("ConfigInfo.json"), "old content");
  { ZConfigInfo holder; }
  EXPECT_EQ(ReadBytes(ProgramFile("ConfigInfo.json")), SubstituteBytes("[]\n"));
}

TEST_F(SettingsTest, ExitPasswordRule) {
  InstallDefaultPassword();
  // Logged in: only the student's own password.
  EXPECT_TRUE(IsExitPasswordAccepted(u"zx0101", u"1001", u"zx0101"));
  EXPECT_FALSE(IsExitPasswordAccepted(u"tulo", u"1001", u"zx0101"));
  EXPECT_FALSE(IsExitPasswordAccepted(u"ZX0101", u"1001", u"zx0101"));
  // Not logged in, no exitPwd in the file: the installed default.
  EXPECT_TRUE(IsExitPasswordAccepted(u"tulo", u"", u""));
  EXPECT_FALSE(IsExitPasswordAccepted(u"tulo ", u"", u""));
  // A configured exit password replaces the default.
  WriteProxy(R"({"exitPwd":"room7"})");
  EXPECT_TRUE(IsExitPasswordAccepted(u"room7", u"", u""));
  EXPECT_FALSE(IsExitPasswordAccepted(u"tulo", u"", u""));
  // Without ClientSettings.json (or with one that is broken or names
  // none) the built-in default applies.
  std::filesystem::remove(ProgramFile("ProxyConfigInfo.json"));
  for (const char* settings : {"", "{not json", "{}"}) {
    std::filesystem::remove(ProgramFile("ClientSettings.json"));
    if (*settings != '\0') WriteBytes(ProgramFile("ClientSettings.json"), settings);
    EXPECT_TRUE(IsExitPasswordAccepted(u"tulo", u"", u"")) << settings;
    EXPECT_FALSE(IsExitPasswordAccepted(u"", u"", u"")) << settings;
  }
  // An empty password never opens the exit: not an installation's empty
  // default, not a student's empty password.
  WriteBytes(ProgramFile("ClientSettings.json"), R"({"defaultExitPwd":""})");
  EXPECT_FALSE(IsExitPasswordAccepted(u"", u"", u""));
  EXPECT_FALSE(IsExitPasswordAccepted(u"tulo", u"", u""));
  EXPECT_FALSE(IsExitPasswordAccepted(u"", u"1001", u""));
  WriteProxy(R"({"exitPwd":""})");
  EXPECT_FALSE(IsExitPasswordAccepted(u"", u"", u""));
}

TEST_F(SettingsTest, TheShippedInstallationConfiguresTulo) {
  WriteBytes(ProgramFile("ClientSettings.json"),
             ReadBytes(testing_support::SourcePath("client/settings/ClientSettings.json")));
  EXPECT_EQ(DefaultExitPassword(), u"tulo");
}

}  // namespace
