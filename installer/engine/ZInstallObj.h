#pragma once

// ZInstallObj: the installation, run once on the engine's worker thread
// after the user clicked the install button. It removes an earlier
// installation registered under the executable name, unpacks the payload
// into the chosen folder with progress messages, gives the installed tree
// its rights and the installer's marker, registers the product (the
// Uninstall entry), makes the links, writes or removes the auto-start value
// and posts WM_INSTALL_DONE. When the tree cannot be unpacked (a folder that
// cannot be created, a broken payload) nothing is registered and the done
// message carries the failure for the window to show. It never starts a
// program.
//
// Threads: the main thread builds the engine, sets the flags and calls
// Start; after that only the worker touches the engine, and it talks back
// only through posted messages.

#include "foundation/queue/CPackHandle.h"
#include "foundation/queue/CReqPackQueue.h"
#include "installer/registry/SetupProductNames.h"
#include "platform/types.h"

// Request code of an installation; value1 the window, text1 the chosen folder.
inline constexpr int kInstallRequestCode = 100;

class ZInstallObj : public CPackHandle {
 public:
  // `names`: the product's names from the configuration; `payloadModule`:
  // the module that carries the payload (the program itself).
  ZInstallObj(const SetupProductNames& names, HINSTANCE payloadModule);
  ~ZInstallObj() override;

  // Starts the worker and queues the installation into `folder` plus the
  // project name, reporting to `window`. A relative folder is taken from
  // the current folder and made absolute before anything is written. Only
  // the first call queues anything. Main thread.
  void Start(const CString& folder, HWND window);

  void HandleRequest(CReqPack* request) override;

  const SetupProductNames& ProductNames() const { return m_names; }
  HINSTANCE PayloadModule() const { return m_payloadModule; }

  // The installed tree's folder; empty until Start.
  const CString& InstallFolder() const { return installFolder; }

  // Options of the settings page, written before Start.
  int createDesktopLink = 1;
  int addQuickLaunch = 1;
  int autoStart = 1;

 protected:
  // Stops the worker once the request it runs has ended, handling no other
  // (see CPackHandle.h). A derived engine calls it first in its destructor,
  // while its own members and overrides are still there for that request.
  void StopWorker() { m_queue.Stop(); }

 private:
  // Unpacks and prepares the tree; false with the failure text.
  bool InstallTree(const CString& folder, HWND window, CString& failure);

  CReqPackQueue m_queue;
  CString installFolder;
  const SetupProductNames m_names;
  const HINSTANCE m_payloadModule;
};

// The chosen folder made absolute (from the current folder when relative)
// and plain: no "." or ".." parts, no doubled or trailing '/'.
CString AbsoluteInstallFolder(const CString& folder);
