#include <gtest/gtest.h>

#include "installer/engine/InstallMessages.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/registry/InstalledProduct.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RunKeyMirror.h"
#include "platform/resource/Resources.h"
#include "tests/installer/SetupTestFixture.h"
#include "uninstaller/engine/UninstallMessages.h"
#include "uninstaller/engine/ZUninstallObj.h"

using namespace setup_testing;
using testing_support::PathText;
using testing_support::WriteBytes;

namespace {

class ZUninstallObjTest : public SetupTestFixture {
 protected:
  // A real installation into m_dir/apps/student.
  void Install() {
    ZInstallObj engine;
    engine.SetProductNames(ShippedNames());
    engine.SetPayloadModule(resource::ModuleByName("payload_good"));
    engine.Start(PathText(m_dir / "apps"), m_window);
    ASSERT_TRUE(WaitForMessages(WM_INSTALL_DONE));
    m_messages.clear();
  }

  void Uninstall(const CString& brandName, int doneMessages = 1) {
    m_engine.SetProductNames(ShippedNames());
    m_engine.Start(brandName, false, m_window);
    ASSERT_TRUE(WaitForMessages(WM_UNINSTALL_DONE, doneMessages));
    testing_support::ProcessEventsFor(100);
  }

  void SetInstallPath(const CString& path) {
    registry::RegistryKey key;
    ASSERT_TRUE(key.Open(registry::Hive::LocalMachine, UninstallEntryPath(u"student")));
    ASSERT_TRUE(key.SetString(u"InstallPath", path));
  }

  bool EntryExists() {
    registry::RegistryKey key;
    return key.Open(registry::Hive::LocalMachine, UninstallEntryPath(u"student")).Ok();
  }

  std::filesystem::path Installed() const { return m_dir / "apps/student"; }

  ZUninstallObj m_engine;
};

TEST_F(ZUninstallObjTest, RemovesTheTreeTheLinksAndTheEntryWithProgressToTheEnd) {
  Install();
  WriteBytes(m_dir / "outside/keep.txt", "keep");
  std::filesystem::create_directory_symlink(m_dir / "outside", Installed() / "Html/outside-link");
  // Files: five unpacked, the quick-launch link and the folder link.
  const int treeFiles = 7;
  Uninstall(u"Lumova");

  const int total = treeFiles + 1 + 2 + 1;
  EXPECT_EQ(m_engine.TotalSteps(), total);
  EXPECT_EQ(m_engine.StepsDone(), total);
  std::vector<Message> expected;
  for (int step = 1; step <= total; ++step) expected.push_back({WM_UNINSTALL_PROGRESS, step, total});
  EXPECT_EQ(Messages(WM_UNINSTALL_PROGRESS), expected);
  EXPECT_EQ(Count(WM_UNINSTALL_DONE), 1);

  EXPECT_FALSE(std::filesystem::exists(Installed()));
  EXPECT_TRUE(std::filesystem::exists(m_dir / "apps"));
  EXPECT_EQ(testing_support::ReadBytes(m_dir / "outside/keep.txt"), "keep");
  EXPECT_FALSE(std::filesystem::exists(Desktop() / "Lumo考试.desktop"));
  EXPECT_FALSE(std::filesystem::exists(Programs() / "Lumo考试"));
  EXPECT_FALSE(EntryExists());
  // The auto-start value is not the uninstaller's to remove.
  registry::RegistryKey run;
  registry::RegistryValue value;
  ASSERT_TRUE(run.Open(registry::Hive::LocalMachine, registry::kRunKeyPath));
  EXPECT_TRUE(run.QueryValue(u"student", value));
}

TEST_F(ZUninstallObjTest, AnotherBrandDeletesNothingAndEndsAtOnce) {
  Install();
  Uninstall(u"Other", 2);
  EXPECT_EQ(Count(WM_UNINSTALL_DONE), 2);
  EXPECT_TRUE(Messages(WM_UNINSTALL_PROGRESS).empty());
  EXPECT_TRUE(std::filesystem::exists(Installed() / "Lumova"));
  EXPECT_TRUE(std::filesystem::exists(Desktop() / "Lumo考试.desktop"));
  EXPECT_TRUE(EntryExists());
}

TEST_F(ZUninstallObjTest, NoEntryMeansNothingIsDeletedEvenWithAnEmptyBrand) {
  WriteBytes(Desktop() / "Lumo考试.desktop", "someone else's");
  Uninstall(u"", 2);
  EXPECT_TRUE(std::filesystem::exists(Desktop() / "Lumo考试.desktop"));
  EXPECT_TRUE(Messages(WM_UNINSTALL_PROGRESS).empty());
}

TEST_F(ZUninstallObjTest, ARegisteredFolderThatIsNotAnInstallFolderIsLeftWhole) {
  Install();
  WriteBytes(m_dir / "victim/precious.txt", "data");
  for (CString path : {CString(u"/"), CString(u""), PathText(m_dir / "victim"),
                       PathText(m_dir / "victim/../apps/student")}) {
    SCOPED_TRACE(testing_support::Utf8(path));
    if (!EntryExists()) {
      registry::RegistryKey key;
      ASSERT_TRUE(key.Create(registry::Hive::LocalMachine, UninstallEntryPath(u"student")));
      key.SetString(u"DisplayName", u"Lumova");
    }
    SetInstallPath(path);
    m_messages.clear();
    Uninstall(u"Lumova");
    EXPECT_TRUE(std::filesystem::exists(m_dir / "victim/precious.txt"));
    EXPECT_TRUE(std::filesystem::exists(Installed() / "Lumova"));
    EXPECT_FALSE(EntryExists());
  }
}

TEST_F(ZUninstallObjTest, AnInstallFolderThatIsALinkIsNotFollowed) {
  Install();
  std::filesystem::rename(Installed(), m_dir / "real");
  std::filesystem::create_directory_symlink(m_dir / "real", Installed());
  Uninstall(u"Lumova");
  EXPECT_TRUE(std::filesystem::exists(m_dir / "real/Lumova"));
  EXPECT_EQ(m_engine.TotalSteps(), 1 + 2 + 1);
}

}  // namespace
