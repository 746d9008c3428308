#include "installer/engine/ZInstallObj.h"

#include "foundation/log/CLogFile.h"
#include "installer/engine/InstallMessages.h"
#include "installer/engine/InstallRegistration.h"
#include "installer/engine/PreviousInstall.h"
#include "platform/resource/Resources.h"
#include "platform/window/Window.h"

ZInstallObj::ZInstallObj()
    : m_payloadModule(resource::ExecutableModule()),
      m_failureNotice([](const CString& message) { TheLogFile().WriteLine(message); }) {}

ZInstallObj::~ZInstallObj() { m_queue.Stop(); }

void ZInstallObj::Start(const CString& folder, HWND window) {
  m_queue.Start(this);
  if (!installFolder.IsEmpty()) return;
  // A chosen folder ending in '/' (the root folder included) does not double
  // the separator before the project name.
  CString base = folder;
  while (!base.IsEmpty() && base[base.GetLength() - 1] == u'/') base = base.Left(base.GetLength() - 1);
  installFolder = base + u"/" + m_names.projectName;
  CReqPack request(kInstallRequestCode, reinterpret_cast<std::int64_t>(window));
  request.text1 = folder;
  m_queue.Push(request);
}

void ZInstallObj::HandleRequest(CReqPack* request) {
  if (request->code != kInstallRequestCode) return;
  HWND window = reinterpret_cast<HWND>(request->value1);
  RemovePreviousInstall(m_names);
  // The registration and the links follow even when the unpacking stopped
  // early, so that what was installed can be uninstalled.
  ExtractPayload(m_payloadModule, request->text1, window, m_failureNotice);
  RegisterInstallation(*this);
  if (window) PostMessage(window, WM_INSTALL_DONE, 0, 0);
}

ZInstallObj& TheInstallObj() {
  static ZInstallObj engine;
  return engine;
}
