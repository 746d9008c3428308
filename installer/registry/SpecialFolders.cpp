/*
 * Turns the platform shell's UTF-8 folder answers into CStrings. An empty answer counts as
 * unknown, which leaves the caller's output unchanged. GetLinkFolders gathers all three link
 * folders and leaves any unfound one empty.
 */
#include "installer/registry/SpecialFolders.h"

#include <mutex>

#include "platform/file/FileSystem.h"
#include "platform/shell/UserFolders.h"
#include "platform/text/TextCodec.h"

namespace {

bool SetIfKnown(const std::string& folder, CString& out) {
  if (folder.empty()) return false;
  out = text::CStringFromUtf8(folder);
  return true;
}

}  // namespace

bool GetDesktopFolder(CString& out) { return SetIfKnown(shell::DesktopFolder(), out); }

bool GetCommonProgramsFolder(CString& out) { return SetIfKnown(shell::ProgramsMenuFolder(), out); }

bool GetQuickLaunchFolder(CString& out) { return SetIfKnown(shell::QuickLaunchFolder(), out); }

LinkFolders GetLinkFolders() {
  LinkFolders folders;
  GetDesktopFolder(folders.desktop);
  GetCommonProgramsFolder(folders.programs);
  GetQuickLaunchFolder(folders.quickLaunch);
  return folders;
}

CString GetAppDataFolder() {
  static std::mutex lock;
  static CString cached;
  std::lock_guard<std::mutex> guard(lock);
  // Only a non-empty answer is kept, so a failed lookup is tried again on the next call. The mutex
  // keeps concurrent first calls from racing on the static.
  if (cached.IsEmpty()) SetIfKnown(shell::UserDataFolder(), cached);
  return cached;
}

bool FileExists(const CString& path) {
  file::FileStatus status;
  // An empty path is false without asking the file system.
  return !path.IsEmpty() && file::GetLinkStatus(text::Utf8FromCString(path), status);
}

int GetWindowsMajorVersion() { return shell::kWindowsMajorVersion; }
