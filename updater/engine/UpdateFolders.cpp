#include "updater/engine/UpdateFolders.h"

#include <map>
#include <mutex>
#include <utility>

#include "foundation/disk/CDiskObject.h"
#include "platform/file/FileSystem.h"
#include "platform/file/PrivateFolder.h"
#include "platform/text/TextCodec.h"
#include "setup_common/config/CSetupProjectController.h"
#include "setup_common/program/SetupProcess.h"

namespace {

// True when `folder` is a work folder this user made for `project` in
// `temp`: the relocated updater runs from there.
bool IsWorkFolderOf(const std::string& folder, const std::string& temp, const std::string& project) {
  if (file::ParentPath(folder) != temp) return false;
  std::string name = folder.substr(temp.size() + 1);
  bool named = name == project || (name.size() > project.size() + 1 && name.starts_with(project + "."));
  return named && file::CheckPrivateFolder(folder).Ok();
}

std::string FindWorkFolder(const std::string& temp, const std::string& project) {
  std::string own = text::Utf8FromCString(GetExeFolder());
  if (IsWorkFolderOf(own, temp, project)) return own;
  std::string folder;
  if (!file::UsePrivateWorkFolder(temp, project, folder)) return std::string();
  return folder;
}

// A sub-folder of the private work folder, private in the same way (an
// older run's folder of ours is narrowed to 0700).
CString EnsurePrivateSubfolder(const CString& work, const char16_t* name) {
  if (work.IsEmpty()) return CString();
  std::string folder;
  if (!file::UsePrivateWorkFolder(text::Utf8FromCString(work), text::Utf8FromCString(CString(name)), folder))
    return CString();
  return text::CStringFromUtf8(folder);
}

}  // namespace

CString GetUpdaterWorkFolder() {
  // A fresh folder must stay the same for the whole run: remembered per
  // temporary folder and project name.
  static std::mutex lock;
  static std::map<std::pair<std::string, std::string>, std::string> found;
  std::string temp = text::Utf8FromCString(GetTempFolder());
  std::string project = text::Utf8FromCString(CSetupProjectController::GetInstance()->GetProjectName());
  std::lock_guard<std::mutex> guard(lock);
  auto key = std::make_pair(temp, project);
  auto known = found.find(key);
  if (known != found.end() && file::CheckPrivateFolder(known->second)) return text::CStringFromUtf8(known->second);
  std::string folder = FindWorkFolder(temp, project);
  if (!folder.empty()) found[key] = folder;
  return text::CStringFromUtf8(folder);
}

CString GetDownFolder() { return EnsurePrivateSubfolder(GetUpdaterWorkFolder(), u"Down"); }

void RemoveFreshWorkFolder() {
  const CString work = GetUpdaterWorkFolder();
  const CString fixed = GetTempFolder() + u"/" + CSetupProjectController::GetInstance()->GetProjectName();
  if (work.IsEmpty() || work == fixed || !file::CheckPrivateFolder(text::Utf8FromCString(work))) return;
  // Private to root (checked): nobody can swap what lies in it.
  CDiskObject().EmptyDirectory(work);
}
