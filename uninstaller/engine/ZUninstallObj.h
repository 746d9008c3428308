#pragma once

// ZUninstallObj: the removal of an installation, on the engine's worker
// thread, after the user clicked the start button. It finds the installation
// through the product's Uninstall entry, counts what it will delete, deletes
// the installed tree, the desktop link, the start-menu folder and the pinned
// link with one progress message per deleted file, and deletes the Uninstall
// entry. The auto-start value and a Quick Launch copy stay.
//
// Threads: the main thread sets the names and calls Start; the counters are
// the worker's, and the window learns of them only through posted messages.

#include "foundation/queue/CPackHandle.h"
#include "foundation/queue/CReqPackQueue.h"
#include "installer/registry/IDeleteFileNotify.h"
#include "installer/registry/SetupProductNames.h"
#include "platform/types.h"

// Request code of a removal; value1 the window, value2 the clear-user-data
// flag, text1 the brand name.
inline constexpr int kUninstallRequestCode = 200;

class ZUninstallObj : public CPackHandle, public IDeleteFileNotify {
 public:
  ZUninstallObj() = default;
  ~ZUninstallObj() override;

  // Starts the worker when needed and queues one removal. Main thread.
  void Start(const CString& brandName, bool clearUserData, HWND window);

  void HandleRequest(CReqPack* request) override;
  void OnFileDeleted(const CString& path) override;

  void SetProductNames(const SetupProductNames& names) { m_names = names; }

  // The counters of the last removal; read them only once it has ended.
  int TotalSteps() const { return totalSteps; }
  int StepsDone() const { return stepsDone; }

 private:
  void RunUninstall(HWND window, const CString& brandName, bool clearUserData);
  void StepDone();

  CReqPackQueue m_queue;
  SetupProductNames m_names;
  int totalSteps = 0;
  int stepsDone = 0;
  HWND progressWindow = nullptr;
};

// The uninstaller's one engine.
ZUninstallObj& TheUninstallObj();
