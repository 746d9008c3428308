#include <gtest/gtest.h>

#include <sys/stat.h>


#include "installer/engine/InstallMessages.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/registry/InstalledProduct.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RunKeyMirror.h"
#include "platform/resource/Resources.h"
#include "tests/installer/SetupTestFixture.h"

using namespace setup_testing;
using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::Utf8;

namespace {

// Entries of the good payload, in archive order: true for files.
const std::vector<bool> kGoodEntryIsFile = {false, true, true, true, false, false, false, false, true, true};

class ZInstallObjTest : public SetupTestFixture {
 protected:
  // Runs one installation into `folder` and waits for its end.
  void Install(const std::filesystem::path& folder, const char* payload = "payload_good", int desktop = 1,
               int quickLaunch = 1, int autoStart = 1) {
    ZInstallObj engine;
    engine.SetProductNames(ShippedNames());
    engine.SetPayloadModule(resource::ModuleByName(payload));
    engine.SetFailureNotice([this](const CString& message) { m_notices.push_back(Utf8(message)); });
    engine.createDesktopLink = desktop;
    engine.addQuickLaunch = quickLaunch;
    engine.autoStart = autoStart;
    int before = Count(WM_INSTALL_DONE);
    engine.Start(PathText(folder), m_window);
    ASSERT_TRUE(WaitForMessages(WM_INSTALL_DONE, before + 1));
  }

  CString EntryValue(const CString& name) {
    registry::RegistryKey key;
    registry::RegistryValue value;
    if (!key.Open(registry::Hive::LocalMachine, UninstallEntryPath(u"student")) || !key.QueryValue(name, value)) {
      return u"<missing>";
    }
    return registry::TextOfValueBytes(value.data);
  }

  static bool IsExecutable(const std::filesystem::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR);
  }

  std::vector<std::string> m_notices;
};

TEST_F(ZInstallObjTest, InstallsTheTreeIntoTheProjectFolderAndRegistersIt) {
  auto chosen = m_dir / "apps dir";  // need not exist beforehand
  Install(chosen);
  auto installed = chosen / "student";
  std::string program = (installed / "Lumova").string();

  EXPECT_TRUE(IsExecutable(installed / "Lumova"));
  EXPECT_TRUE(IsExecutable(installed / "Uninstall"));
  EXPECT_EQ(ReadBytes(installed / "LogConfig.txt"), "");
  EXPECT_TRUE(std::filesystem::is_directory(installed / "Audio"));
  EXPECT_TRUE(std::filesystem::is_directory(installed / "Html/student/data"));
  EXPECT_EQ(ReadBytes(installed / "ProxyConfigInfo.json"), "{\"ServerAPIPort\":\"8080\"}");

  // One progress message per file, with its index among all entries.
  std::vector<Message> expected;
  const LPARAM count = static_cast<LPARAM>(kGoodEntryIsFile.size());
  for (size_t i = 0; i < kGoodEntryIsFile.size(); ++i) {
    if (kGoodEntryIsFile[i]) expected.push_back({WM_INSTALL_PROGRESS, static_cast<WPARAM>(i), count});
  }
  EXPECT_EQ(Messages(WM_INSTALL_PROGRESS), expected);
  EXPECT_EQ(m_messages.back(), (Message{WM_INSTALL_DONE, 0, 0}));

  EXPECT_EQ(EntryValue(u"DisplayName"), CString(u"Lumova"));
  EXPECT_EQ(EntryValue(u"Publisher"), CString(u"Lumova"));
  EXPECT_EQ(EntryValue(u"InstallPath"), PathText(installed));
  EXPECT_EQ(EntryValue(u"DisplayIcon"), PathText(installed / "Lumova"));
  EXPECT_EQ(EntryValue(u"UninstallString"), PathText(installed / "Uninstall"));
  EXPECT_EQ(EntryValue(u"DisplayVersion"), CString(u"1.03.055.00"));
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string date = Utf8(EntryValue(u"InstallDate"));
  EXPECT_EQ(std::sscanf(date.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second), 6);
  EXPECT_EQ(date.size(), 19u) << date;
  registry::RegistryKey key;
  registry::RegistryValue size;
  ASSERT_TRUE(key.Open(registry::Hive::LocalMachine, UninstallEntryPath(u"student")));
  ASSERT_TRUE(key.QueryValue(u"EstimatedSize", size));
  EXPECT_EQ(size.type, REG_QWORD);
  std::uintmax_t unpacked = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(installed)) {
    if (entry.is_regular_file() && entry.path().filename() != "Lumo考试.desktop") unpacked += entry.file_size();
  }
  EXPECT_EQ(size.data, registry::QwordValueBytes(unpacked));

  // The links, all starting the installed program.
  for (auto link : {Desktop() / "Lumo考试.desktop", Programs() / "Lumo考试/Lumo考试.desktop",
                    installed / "Lumo考试.desktop", Programs() / "Lumo考试/卸载Lumo考试.desktop"}) {
    ASSERT_TRUE(std::filesystem::exists(link)) << link;
    int status = -1;
    std::string report = RunShell("desktop-file-validate '" + link.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
  }
  EXPECT_NE(ReadBytes(Desktop() / "Lumo考试.desktop").find("Exec=\"" + program + "\"\n"), std::string::npos);
  EXPECT_NE(ReadBytes(Programs() / "Lumo考试/卸载Lumo考试.desktop").find("Exec=\"" + (installed / "Uninstall").string()),
            std::string::npos);

  // The auto-start value and its autostart entry.
  registry::RegistryKey run;
  registry::RegistryValue value;
  ASSERT_TRUE(run.Open(registry::Hive::LocalMachine, registry::kRunKeyPath));
  ASSERT_TRUE(run.QueryValue(u"student", value));
  EXPECT_EQ(registry::TextOfValueBytes(value.data), PathText(installed / "Lumova"));
  EXPECT_NE(ReadBytes(m_dir / "autostart/lumova-run-student.desktop").find("Exec=\"" + program + "\""),
            std::string::npos);
  EXPECT_TRUE(m_notices.empty());
}

TEST_F(ZInstallObjTest, AnEngineInstallsOnlyOnce) {
  ZInstallObj engine;
  engine.SetProductNames(ShippedNames());
  engine.SetPayloadModule(resource::ModuleByName("payload_good"));
  engine.Start(PathText(m_dir / "first/"), m_window);
  engine.Start(PathText(m_dir / "second"), m_window);
  ASSERT_TRUE(WaitForMessages(WM_INSTALL_DONE));
  testing_support::ProcessEventsFor(300);
  EXPECT_EQ(Count(WM_INSTALL_DONE), 1);
  EXPECT_EQ(engine.InstallFolder(), PathText(m_dir / "first/student"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "second"));
}

TEST_F(ZInstallObjTest, ASecondInstallationOverwritesFilesAndFollowsTheNewOptions) {
  Install(m_dir / "apps");
  testing_support::WriteBytes(m_dir / "apps/student/ProxyConfigInfo.json", "edited");
  Install(m_dir / "apps", "payload_good", 0, 0, 0);
  EXPECT_EQ(ReadBytes(m_dir / "apps/student/ProxyConfigInfo.json"), "{\"ServerAPIPort\":\"8080\"}");
  registry::RegistryKey run;
  registry::RegistryValue value;
  ASSERT_TRUE(run.Open(registry::Hive::LocalMachine, registry::kRunKeyPath));
  EXPECT_EQ(run.QueryValue(u"student", value).error, ENOENT);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "autostart/lumova-run-student.desktop"));
  // The links of the first run stay; nothing made the quick-launch link anew.
  EXPECT_TRUE(std::filesystem::exists(Desktop() / "Lumo考试.desktop"));
  EXPECT_EQ(Messages(WM_INSTALL_PROGRESS).size(), 10u);  // five files, twice
}

TEST_F(ZInstallObjTest, RefusedOrMissingPayloadsUnpackNothingButTheRegistrationFollows) {
  for (const char* payload : {"payload_unsafe", "payload_symlink", "no_such_module"}) {
    SCOPED_TRACE(payload);
    auto chosen = m_dir / payload / "apps";
    Install(chosen, payload);
    EXPECT_FALSE(std::filesystem::exists(chosen / "student/ok.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / payload / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(chosen / "student/passwd"));
    EXPECT_EQ(EntryValue(u"InstallPath"), PathText(chosen / "student"));
  }
  EXPECT_TRUE(Messages(WM_INSTALL_PROGRESS).empty());
}

TEST_F(ZInstallObjTest, AFolderThatCannotBeCreatedStopsTheUnpackingAndIsShown) {
  auto chosen = m_dir / "apps";
  testing_support::WriteBytes(chosen / "student/Html", "a file where a folder belongs");
  Install(chosen);
  ASSERT_EQ(m_notices.size(), 1u);
  EXPECT_EQ(m_notices[0], "创建文件夹:" + (chosen / "student/Html").string() + " 失败");
  EXPECT_TRUE(std::filesystem::exists(chosen / "student/Lumova"));
  EXPECT_FALSE(std::filesystem::exists(chosen / "student/ProxyConfigInfo.json"));
  EXPECT_EQ(Messages(WM_INSTALL_PROGRESS).size(), 3u);
  EXPECT_EQ(EntryValue(u"DisplayName"), CString(u"Lumova"));
}

}  // namespace
