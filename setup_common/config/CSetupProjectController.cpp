/*
 * Adapts the shared project configuration to the three setup programs. Init picks the program's
 * resource id and then runs the shared Init. ReadVariantFields adds the app name. GetDataRoot
 * decides the data root once and caches it in m_dataRoot, and GetDataFolder builds on that root.
 */
#include "setup_common/config/CSetupProjectController.h"

#include "foundation/json/Json.h"
#include "setup_common/config/RemovableDrive.h"
#include "setup_common/program/SetupProcess.h"

namespace {

constexpr char16_t kDefaultPublisher[] = u"Lumova";

// Updater, and any value outside the enum, gets the updater's id, the same default the constructor
// sets.
int ResourceIdOf(SetupProgram program) {
  switch (program) {
    case SetupProgram::Installer: return CSetupProjectController::kInstallerResourceId;
    case SetupProgram::Uninstaller: return CSetupProjectController::kUninstallerResourceId;
    case SetupProgram::Updater: break;
  }
  return CSetupProjectController::kUpdaterResourceId;
}

}  // namespace

CSetupProjectController::CSetupProjectController() {
  m_resourceId = kUpdaterResourceId;
  m_windowPropName.Empty();
  m_aboutDesc.Empty();
  m_regPublisher = kDefaultPublisher;
}

bool CSetupProjectController::Init(HINSTANCE module, SetupProgram program) {
  m_resourceId = ResourceIdOf(program);
  return CProjectModuleController::Init(module);
}

void CSetupProjectController::ReadVariantFields(const Json::Value& root, bool utf8) {
  // A missing key, or a root that is not an object, falls back to the project name read with the
  // shared fields.
  m_appName = root.isObject() && root.isMember("appname") ? TextOf(root, "appname", utf8) : m_projectName;
}

CString CSetupProjectController::GetDataRoot() {
  // Cached after the first call, so a later SetExeFolderForTest no longer changes the result.
  if (!m_dataRoot.IsEmpty()) return m_dataRoot;
  CString exeFolder = m_exeFolderOverride.IsEmpty() ? GetExeFolder() : m_exeFolderOverride;
  CString mountPoint = IsRemovableDrive(exeFolder) ? MountPointOf(exeFolder) : CString();
  m_dataRoot = mountPoint.IsEmpty() ? CString(kFixedDataRoot) : mountPoint;
  // One trailing '/' is dropped, but a root of "/" stays as it is, so GetDataFolder gives
  // "/Name/Data" rather than "//Name/Data".
  if (m_dataRoot.GetLength() > 1 && m_dataRoot[m_dataRoot.GetLength() - 1] == u'/') {
    m_dataRoot = m_dataRoot.Left(m_dataRoot.GetLength() - 1);
  }
  return m_dataRoot;
}

CString CSetupProjectController::GetDataFolder() {
  CString folder;
  folder.Format(u"%s/%s/Data", GetDataRoot(), GetProjectName());
  return folder;
}
