#pragma once

// ZInstallObj: the installation, run once on the engine's worker thread
// after the user clicked the install button. It removes an earlier
// installation registered under the executable name, unpacks the payload
// into the chosen folder with progress messages, registers the product
// (the Uninstall entry), makes the links, writes or removes the auto-start
// value and posts WM_INSTALL_DONE. It never starts a program.
//
// Threads: the main thread sets the names, the flags and the hooks, then
// calls Start; after that only the worker touches the engine, and it talks
// back only through posted messages.

#include <functional>

#include "foundation/queue/CPackHandle.h"
#include "foundation/queue/CReqPackQueue.h"
#include "installer/engine/InstallPayload.h"
#include "installer/registry/SetupProductNames.h"
#include "platform/types.h"

// Request code of an installation; value1 the window, text1 the chosen folder.
inline constexpr int kInstallRequestCode = 100;

class ZInstallObj : public CPackHandle {
 public:
  ZInstallObj();
  ~ZInstallObj() override;

  // Starts the worker and queues the installation into `folder` plus the
  // project name, reporting to `window`. Only the first call queues
  // anything. Main thread.
  void Start(const CString& folder, HWND window);

  void HandleRequest(CReqPack* request) override;

  void SetProductNames(const SetupProductNames& names) { m_names = names; }
  const SetupProductNames& ProductNames() const { return m_names; }
  // The module that carries the payload (the program itself by default).
  void SetPayloadModule(HINSTANCE module) { m_payloadModule = module; }
  HINSTANCE PayloadModule() const { return m_payloadModule; }
  // How a failure that the user must see is shown (the log by default).
  void SetFailureNotice(FailureNotice notice) { m_failureNotice = std::move(notice); }

  // The installed tree's folder; empty until Start.
  const CString& InstallFolder() const { return installFolder; }

  // Options of the settings page, written before Start.
  int createDesktopLink = 1;
  int addQuickLaunch = 1;
  int autoStart = 1;

 private:
  CReqPackQueue m_queue;
  CString installFolder;
  SetupProductNames m_names;
  HINSTANCE m_payloadModule;
  FailureNotice m_failureNotice;
};

// The installer's one engine.
ZInstallObj& TheInstallObj();
