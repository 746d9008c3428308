/*
 * Checks that a previous installation is removed when it is registered under the executable name
 * and its DisplayName equals the configured brand exactly. Removal covers the uninstall entry and
 * the desktop, programs-menu and pinned task-bar links. Each test builds the old installation with
 * the fixture's registry and file helpers, calls RemovePreviousInstall with shipped or altered
 * names, and checks what is left.
 */
#include <gtest/gtest.h>

#include "installer/engine/PreviousInstall.h"
#include "installer/registry/InstalledProduct.h"
#include "platform/registry/RegistryKey.h"
#include "tests/installer/SetupTestFixture.h"

using namespace setup_testing;
using testing_support::WriteBytes;

namespace {

class PreviousInstallTest : public SetupTestFixture {
 protected:
  // An installation made under the executable name, with its links.
  void MakeOldInstallation(const CString& displayName) {
    registry::RegistryKey key;
    // The entry always sits under the executable name. Only DisplayName changes between tests, so
    // it alone decides whether removal applies.
    ASSERT_TRUE(key.Create(registry::Hive::LocalMachine, UninstallEntryPath(u"Lumova")));
    key.SetString(u"DisplayName", displayName);
    WriteBytes(Desktop() / "Lumova.desktop", "old");
    WriteBytes(Programs() / "Lumova/Lumova.desktop", "old");
    WriteBytes(Programs() / "Lumova/Uninstall.desktop", "old");
    WriteBytes(m_dir / "home/.local/share/lumova/Quick Launch/User Pinned/TaskBar/Lumova.desktop", "old");
  }

  // Open, not Create, so checking never makes the key it looks for.
  bool EntryExists(const CString& name) {
    registry::RegistryKey key;
    return key.Open(registry::Hive::LocalMachine, UninstallEntryPath(name)).Ok();
  }
};

TEST_F(PreviousInstallTest, AnInstallationUnderTheExecutableNameWithTheBrandIsRemoved) {
  MakeOldInstallation(u"Lumova");
  registry::RegistryKey ours;
  // This entry stands for the current installation under the project name. It must survive, which
  // shows that only the old name is targeted.
  ASSERT_TRUE(ours.Create(registry::Hive::LocalMachine, UninstallEntryPath(u"student")));
  RemovePreviousInstall(ShippedNames());
  EXPECT_FALSE(EntryExists(u"Lumova"));
  EXPECT_TRUE(EntryExists(u"student"));
  EXPECT_FALSE(std::filesystem::exists(Desktop() / "Lumova.desktop"));
  EXPECT_FALSE(std::filesystem::exists(Programs() / "Lumova"));
  EXPECT_FALSE(
      std::filesystem::exists(m_dir / "home/.local/share/lumova/Quick Launch/User Pinned/TaskBar/Lumova.desktop"));
  // Only the brand's sub-folder goes; the programs menu that holds it stays.
  EXPECT_TRUE(std::filesystem::exists(Programs()));
}

TEST_F(PreviousInstallTest, OtherEntriesAndEmptyNamesLeaveEverything) {
  // Only the case differs from the brand, and that is enough to keep the entry and every link.
  MakeOldInstallation(u"lumova");  // the brand compares exactly
  RemovePreviousInstall(ShippedNames());
  EXPECT_TRUE(EntryExists(u"Lumova"));
  EXPECT_TRUE(std::filesystem::exists(Desktop() / "Lumova.desktop"));

  // Without names from the configuration, the Uninstall key itself and the
  // whole programs menu would be the targets.
  registry::RegistryKey uninstall;
  // Opened before the two calls so the later check compares against a key known to exist.
  ASSERT_TRUE(uninstall.Open(registry::Hive::LocalMachine, kUninstallKeyPath));
  SetupProductNames empty;
  RemovePreviousInstall(empty);
  SetupProductNames noBrand = ShippedNames();
  noBrand.appName = u"";
  RemovePreviousInstall(noBrand);
  EXPECT_TRUE(uninstall.Open(registry::Hive::LocalMachine, kUninstallKeyPath));
  EXPECT_TRUE(EntryExists(u"Lumova"));
  EXPECT_TRUE(std::filesystem::exists(Programs() / "Lumova/Lumova.desktop"));
}

}  // namespace
