/*
 * Runs one installation through a request queue. Start, on the main thread, fixes the install
 * folder and queues a request. HandleRequest, on the worker, removes an earlier installation,
 * unpacks the tree, writes the marker and rights, registers the product and posts WM_INSTALL_DONE.
 */
#include "installer/engine/ZInstallObj.h"

#include <filesystem>

#include "foundation/handoff/TextHandoffTable.h"
#include "installer/engine/InstallMessages.h"
#include "installer/engine/InstallPayload.h"
#include "installer/engine/InstallRegistration.h"
#include "installer/engine/InstalledRights.h"
#include "installer/engine/PreviousInstall.h"
#include "installer/registry/InstallMarker.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"

CString AbsoluteInstallFolder(const CString& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(text::Utf8FromCString(folder), error);
  std::string plain = path.lexically_normal().string();
  while (plain.size() > 1 && plain.back() == '/') plain.pop_back();
  return text::CStringFromUtf8(plain);
}

ZInstallObj::ZInstallObj(const SetupProductNames& names, HINSTANCE payloadModule)
    : m_names(names), m_payloadModule(payloadModule) {}

ZInstallObj::~ZInstallObj() { m_queue.Stop(); }

void ZInstallObj::Start(const CString& folder, HWND window) {
  m_queue.Start(this);
  if (!installFolder.IsEmpty()) return;
  const CString base = AbsoluteInstallFolder(folder);
  // The root folder does not double the separator before the project name.
  installFolder = (base == u"/" ? CString() : base) + u"/" + m_names.projectName;
  CReqPack request(kInstallRequestCode, reinterpret_cast<std::int64_t>(window));
  // The request carries the base folder: InstallTree creates it and unpacks into it, while the
  // marker and the rights go to installFolder below it.
  request.text1 = base;
  m_queue.Push(request);
}

bool ZInstallObj::InstallTree(const CString& folder, HWND window, CString& failure) {
  if (!CreateFolderTree(folder)) {
    failure.Format(u"创建文件夹:%s 失败", folder.GetString());
    return false;
  }
  if (!ExtractPayload(m_payloadModule, folder, window, failure)) return false;
  file::WriteFileAtomically(text::Utf8FromCString(installFolder) + "/" + kInstallMarkerName,
                            InstallMarkerText(installFolder, m_names.projectName));
  ApplyInstalledRights(installFolder);
  return true;
}

void ZInstallObj::HandleRequest(CReqPack* request) {
  if (request->code != kInstallRequestCode) return;
  HWND window = reinterpret_cast<HWND>(request->value1);
  RemovePreviousInstall(m_names);
  CString failure;
  if (!InstallTree(request->text1, window, failure)) {
    // Nothing is registered for a tree that is not there: no entry, no link
    // and no auto-start value pointing at a missing program.
    if (window) PostMessage(window, WM_INSTALL_DONE, kInstallFailed, TheTextHandoffTable().Put(failure));
    return;
  }
  RegisterInstallation(*this);
  if (window) PostMessage(window, WM_INSTALL_DONE, 0, 0);
}
