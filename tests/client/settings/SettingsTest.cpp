// The settings files: the installed ProxyConfigInfo.json and
// ClientSettings.json beside the program, and the student's own
// ProxyConfigInfo.json and ConfigInfo.json in his own Audio folder. The
// program folder of a test is the folder of its executable, so the fixture
// cleans them there.

#include "client/settings/ExitPassword.h"
#include "client/settings/ProxyConfig.h"
#include "client/settings/ZConfigInfo.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

// Joins the program folder, converted from UTF-16 to UTF-8, with a file name; an empty name gives
// the folder itself, as StudentFile and Clean use it.
std::filesystem::path ProgramFile(const char* name) {
  return std::filesystem::path(text::Utf8FromUtf16(GetModuleDir().Str())) / name;
}

// A file in the student's own Audio folder (the test's user unless told).
std::filesystem::path StudentFile(const char* name, uid_t uid = geteuid()) {
  // The uid defaults to the effective one, so most tests use the running user's folder; the
  // root-only test passes the child's uid to find the file that process wrote.
  return testing_support::StudentFolder(ProgramFile(""), "Audio", uid) / name;
}

// Gives the ANSI code-page bytes of wide text, so a test can build file content as the reader
// expects it or search written bytes for it.
std::string Gbk(const char16_t* wide) { return text::AnsiFromUtf16(wide); }

// SetUp and TearDown both clean, so each test starts without leftover settings files and leaves
// none behind for the next.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    // Owner permissions are added back before removing, since AReadOnlyFileStillGivesItsValues
    // leaves the proxy file read-only.
    for (const char* name : {"ProxyConfigInfo.json", "ConfigInfo.json", "ClientSettings.json"}) {
      std::filesystem::permissions(ProgramFile(name), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec());
      std::filesystem::remove(ProgramFile(name), ec());
    }
    // The whole Audio tree goes, including any student folder the root-only test made with other
    // owners and modes; the running user's folder is then remade so writes and WriteBytes find it.
    std::filesystem::remove_all(ProgramFile("Audio"), ec());
    std::filesystem::create_directories(StudentFile(""), ec());
  }
  // One static error code shared by every filesystem call in Clean; nothing reads it, so a missing
  // file or folder is ignored instead of throwing.
  static std::error_code& ec() {
    static std::error_code e;
    return e;
  }
  static void WriteProxy(const std::string& bytes) { WriteBytes(ProgramFile("ProxyConfigInfo.json"), bytes); }
  // Names tulo as the installation's default exit password; tests that check the default or the
  // not-logged-in rule call this first.
  static void InstallDefaultPassword() {
    WriteBytes(ProgramFile("ClientSettings.json"), "{\n   \"defaultExitPwd\" : \"tulo\"\n}\n");
  }
};

TEST_F(SettingsTest, TheInstalledSettingsLieBesideTheProgramAndTheStudentsInHisOwnFolder) {
  EXPECT_EQ(ProxyConfigInfoPath(), GetModuleDir() + u"/ProxyConfigInfo.json");
  EXPECT_EQ(StudentProxyConfigPath(), PathText(StudentFile("ProxyConfigInfo.json")));
  EXPECT_EQ(ConfigInfoPath(), PathText(StudentFile("ConfigInfo.json")));
}

TEST_F(SettingsTest, ValuesAreReadThroughTheirTextForm) {
  // Numbers and numeric text both reach the int: "  -3x" gives -3 from its leading sign and
  // digits, "+7" gives 7, and 99999999999 is held at 2147483647. true, "abc", arrays and objects
  // give 0; a numeric port becomes "8080", while null or an array gives empty text.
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
  // Each case overwrites the same file and reads again, so this loop relies on every read going
  // back to the file.
  for (const Case& c : cases) {
    WriteProxy(c.json);
    const sProxyConfig config = ReadProxyConfig();
    EXPECT_EQ(config.EnableProxy, c.enableProxy) << c.json;
    EXPECT_EQ(config.NetMode, c.netMode) << c.json;
    EXPECT_EQ(config.ServerAPIPort, CString(c.port)) << c.json;
  }
}

TEST_F(SettingsTest, EveryKeyIsRead) {
  // exitPwd sits in the same installed file but is read through ReadExitPassword, not the config
  // struct.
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
  // An empty file, plain text, a top-level array and a truncated object all give the same defaults
  // as a missing file.
  for (const char* content : {"", "not json", "[1,2]", "{\"ServerAPIIP\": "}) {
    WriteProxy(content);
    const sProxyConfig config = ReadProxyConfig();
    EXPECT_TRUE(config.ServerAPIIP.IsEmpty()) << content;
    EXPECT_EQ(config.EnableProxy, 0) << content;
    EXPECT_TRUE(ReadExitPassword().IsEmpty()) << content;
  }
  std::filesystem::remove(ProgramFile("ProxyConfigInfo.json"));
  EXPECT_TRUE(ReadProxyConfig().ServerAPIIP.IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(ProgramFile("ProxyConfigInfo.json"))) << "reading must not create the file";
}

TEST_F(SettingsTest, AReadOnlyFileStillGivesItsValues) {
  WriteProxy(R"({"ServerAPIIP":"192.168.1.5","exitPwd":"ro"})");
  // Owner read only, so the reader has to open the file without asking for write access.
  std::filesystem::permissions(ProgramFile("ProxyConfigInfo.json"), std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadProxyConfig().ServerAPIIP, u"192.168.1.5");
  EXPECT_EQ(ReadExitPassword(), u"ro");
}

// Installed, the program folder and its settings are root's: a student's
// address goes into a file in his own folder, read over the installed one,
// and the installed file stays as it was.
TEST_F(SettingsTest, AStudentsAddressGoesIntoHisOwnFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a student in a folder of root's";
  const std::string installed = R"({"ServerAPIIP":"10.0.0.2","ServerAPIPort":"8090","exitPwd":"secret"})";
  WriteProxy(installed);
  // The installed file is readable by all and writable only by root, as the child must find it.
  ASSERT_EQ(chmod(ProgramFile("ProxyConfigInfo.json").c_str(), 0644), 0);
  // The shared folder as an installation has it.
  std::filesystem::remove_all(ProgramFile("Audio"));
  std::filesystem::create_directory(ProgramFile("Audio"));
  // Sticky plus write and search for everyone but no listing: others can create entries here and
  // can remove only their own.
  ASSERT_EQ(chmod(ProgramFile("Audio").c_str(), 01733), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is dropped before the user, because once the uid is no longer root the gid can no
    // longer be changed; exit 10 marks a failed switch and 11 a wrong read-back, and _exit keeps
    // the child from running the test framework's exit handlers.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(10);
    sProxyConfig config = ReadProxyConfig();
    config.ServerAPIIP = u"10.1.2.3";
    config.EnableProxy = 1;
    WriteProxyConfig(config);
    const sProxyConfig read = ReadProxyConfig();
    // The child sees its own address while the port and the exit password still come from the
    // installed file.
    _exit(read.ServerAPIIP == u"10.1.2.3" && read.ServerAPIPort == u"8090" && ReadExitPassword() == u"secret" ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadBytes(ProgramFile("ProxyConfigInfo.json")), installed) << "the installed file is untouched";
  // The student file is owned by the child's uid with mode 0600, so other users cannot read or
  // change it.
  const std::filesystem::path own = StudentFile("ProxyConfigInfo.json", 65534);
  struct stat st {};
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Root's own client does not see the student's address.
  EXPECT_EQ(ReadProxyConfig().ServerAPIIP, u"10.0.0.2");
  std::filesystem::remove_all(ProgramFile("Audio"));
}

// A client killed while it saves the address: a restart finds the old
// address or the new one, whole.
TEST_F(SettingsTest, AKillDuringASaveLeavesWholeSettings) {
  const CString kShort = u"10.1.2.3";
  const CString kLong = u"server-with-a-long-name.school.example.org";
  WriteProxy(R"({"ServerAPIIP":"10.9.9.9","ServerAPIPort":"8090","exitPwd":"secret"})");
  sProxyConfig first;
  first.ServerAPIIP = kShort;
  // The student file exists with the short address before any child starts writing.
  WriteProxyConfig(first);
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Addresses of different lengths alternate, so a half-written file would show as neither of
      // them or as broken JSON.
      for (int i = 0;; ++i) {
        sProxyConfig config = ReadProxyConfig();
        config.ServerAPIIP = i % 2 ? kShort : kLong;
        WriteProxyConfig(config);
      }
    }
    // The delay spreads kills over 2 to 22 ms: round 1 waits 2000 + 7919 = 9919 µs, round 3 waits
    // 2000 + 23757 % 20000 = 5757 µs.
    usleep(static_cast<useconds_t>(2000 + (round * 7919) % 20000));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const CString address = ReadProxyConfig().ServerAPIIP;
    EXPECT_TRUE(address == kShort || address == kLong)
        << "round " << round << ": " << ReadBytes(StudentFile("ProxyConfigInfo.json"));
    // Whatever moment the kill hit, the port still comes from the installed file.
    EXPECT_EQ(ReadProxyConfig().ServerAPIPort, u"8090");
  }
}

TEST_F(SettingsTest, TheFileIsTakenInTheAnsiCodePage) {
  WriteProxy("{\"exitPwd\":\"" + Gbk(u"考试") + "\"}");
  EXPECT_EQ(ReadExitPassword(), u"考试");
  // The same text saved as UTF-8 is read as GBK bytes and so differs.
  WriteProxy("{\"exitPwd\":\"考试\"}");
  EXPECT_NE(ReadExitPassword(), u"考试");
}

TEST_F(SettingsTest, TheStudentsAddressIsReadOverTheInstalledSettings) {
  InstallDefaultPassword();
  const std::string installed = R"({"ServerIP":"10.0.0.1","ServerPort":"81","NetMode":"2","EnableProxy":"0",)"
                                R"("ServerAPIIP":"10.0.0.2","ServerAPIPort":"8090","exitPwd":"secret","Extra":[1]})";
  WriteProxy(installed);
  sProxyConfig config = ReadProxyConfig();
  config.ServerAPIIP = u"172.16.0.9";
  config.EnableProxy = 1;
  WriteProxyConfig(config);
  EXPECT_EQ(ReadBytes(ProgramFile("ProxyConfigInfo.json")), installed);
  // Only the two values changed from what was read are saved, in this exact layout; NetMode, the
  // server entries and the unknown Extra key stay in the installed file alone.
  EXPECT_EQ(ReadBytes(StudentFile("ProxyConfigInfo.json")),
            "{\n"
            "   \"EnableProxy\" : 1,\n"
            "   \"ServerAPIIP\" : \"172.16.0.9\"\n"
            "}\n");
  const sProxyConfig read = ReadProxyConfig();
  EXPECT_EQ(read.ServerAPIIP, u"172.16.0.9");
  EXPECT_EQ(read.ServerAPIPort, u"8090");
  EXPECT_EQ(read.ServerIP, u"10.0.0.1");
  EXPECT_EQ(read.ServerPort, u"81");
  EXPECT_EQ(read.NetMode, 2);
  EXPECT_EQ(read.EnableProxy, 1);
  EXPECT_EQ(ReadExitPassword(), u"secret");
  // A later change of the installed port reaches the student too.
  WriteProxy(R"({"ServerAPIIP":"10.0.0.2","ServerAPIPort":"9000"})");
  EXPECT_EQ(ReadProxyConfig().ServerAPIPort, u"9000");
  // The student's address still wins over the installed one after the installed file changes.
  EXPECT_EQ(ReadProxyConfig().ServerAPIIP, u"172.16.0.9");
}

// The exit password before a login is the installation's: a student's own
// settings file cannot set it, for the others or for himself.
TEST_F(SettingsTest, AStudentsOwnFileSetsNoExitPassword) {
  InstallDefaultPassword();
  WriteBytes(StudentFile("ProxyConfigInfo.json"), R"({"ServerAPIIP":"10.1.1.1","exitPwd":"mine"})");
  // No installed proxy file exists, so the student's exitPwd is not taken as the password.
  EXPECT_TRUE(ReadExitPassword().IsEmpty());
  // Empty user id and own password mean not logged in, so only the installation's default applies.
  EXPECT_FALSE(IsExitPasswordAccepted(u"mine", u"", u""));
  EXPECT_TRUE(IsExitPasswordAccepted(u"tulo", u"", u""));
  sProxyConfig config;
  config.ServerAPIIP = u"10.1.1.1";
  WriteProxyConfig(config);
  EXPECT_EQ(ReadBytes(StudentFile("ProxyConfigInfo.json")).find("exitPwd"), std::string::npos)
      << "the address setter writes no exit password";
  // An exitPwd in the installed file, unlike one in the student's file, is accepted.
  WriteProxy(R"({"exitPwd":"room7"})");
  EXPECT_TRUE(IsExitPasswordAccepted(u"room7", u"", u""));
}

TEST_F(SettingsTest, NonAsciiAddressesAreWrittenInTheAnsiCodePage) {
  sProxyConfig config;
  config.ServerAPIIP = u"监考机";
  WriteProxyConfig(config);
  const std::string bytes = ReadBytes(StudentFile("ProxyConfigInfo.json"));
  EXPECT_NE(bytes.find(Gbk(u"监考机")), std::string::npos);
  // Reading decodes the same code page, so the non-ASCII address comes back unchanged.
  EXPECT_EQ(ReadProxyConfig().ServerAPIIP, u"监考机");
}

TEST_F(SettingsTest, EverySaveOfTheLoginListWritesTheSubstitutedEmptyList) {
  WriteBytes(StudentFile("ConfigInfo.json"), "old content");
  { ZConfigInfo holder; }
  EXPECT_EQ(ReadBytes(StudentFile("ConfigInfo.json")), SubstituteBytes("[]\n"));
  struct stat st {};
  ASSERT_EQ(lstat(StudentFile("ConfigInfo.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the student's alone";
}

// The arguments are the typed password, the user id and the logged-in student's own password; a
// non-empty user id means logged in.
TEST_F(SettingsTest, ExitPasswordRule) {
  InstallDefaultPassword();
  // Logged in: only the student's own password.
  EXPECT_TRUE(IsExitPasswordAccepted(u"zx0101", u"1001", u"zx0101"));
  EXPECT_FALSE(IsExitPasswordAccepted(u"tulo", u"1001", u"zx0101"));
  // The match is exact: case counts, and tulo " with a trailing space" fails too.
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
  // No settings file, a broken one and an object without a default all fall back to the built-in
  // tulo.
  for (const char* settings : {"", "{not json", "{}"}) {
    std::filesystem::remove(ProgramFile("ClientSettings.json"));
    // The empty case writes no file at all.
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
  // The ClientSettings.json from the source tree is placed beside the program, as an installation
  // would do.
  WriteBytes(ProgramFile("ClientSettings.json"),
             ReadBytes(testing_support::SourcePath("client/settings/ClientSettings.json")));
  EXPECT_EQ(DefaultExitPassword(), u"tulo");
}

}  // namespace
