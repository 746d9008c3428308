#pragma once

// CSetupProjectController: the setup programs' variant of the project
// configuration (updater, installer, uninstaller). Beside the shared fields it
// reads "appname" (the client's executable name, "projectname" when the key is
// missing), uses the program's own resource id, and, for the updater, places
// the data folder that holds the update log: on the drive the updater runs
// from when that is removable media, else in the fixed system-wide folder.
//
// One process-wide instance (GetInstance), loaded once on the UI thread by
// Init and read-only afterwards.

#include "foundation/config/CProjectModuleController.h"
#include "foundation/config/CSingleton.h"

enum class SetupProgram { Updater, Installer, Uninstaller };

class CSetupProjectController : public CProjectModuleController, public CSingleton<CSetupProjectController> {
 public:
  static constexpr int kUpdaterResourceId = 141;
  static constexpr int kInstallerResourceId = 177;
  static constexpr int kUninstallerResourceId = 147;
  // The data root when the program does not run from removable media.
  static constexpr char16_t kFixedDataRoot[] = u"/var/lib/DUvuri";

  using CSingleton<CSetupProjectController>::GetInstance;
  using CSingleton<CSetupProjectController>::DeleteInstance;

  CSetupProjectController();

  // Selects the program's resource id, then loads as the shared Init does.
  bool Init(HINSTANCE module, SetupProgram program);

  const CString& GetAppName() const { return m_appName; }

  // The mount point of the removable drive the executable lies on, else
  // kFixedDataRoot; computed once.
  CString GetDataRoot();
  // Data root + "/" + project name + "/Data".
  CString GetDataFolder();

  // For tests: where the executable is taken to lie.
  void SetExeFolderForTest(const CString& folder) { m_exeFolderOverride = folder; }

 protected:
  void ReadVariantFields(const Json::Value& root, bool utf8) override;

 private:
  CString m_appName;
  CString m_dataRoot;
  CString m_exeFolderOverride;
};
