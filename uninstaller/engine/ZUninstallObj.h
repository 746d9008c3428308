#pragma once

// ZUninstallObj: the removal of an installation, on the engine's worker
// thread, after the user clicked the start button. It finds the installation
// through the product's Uninstall entry, counts what it will delete, deletes
// the installed tree (only when it is the installation the installer
// recorded there), the desktop link, the start-menu folder, the pinned link
// and the Quick Launch copy with one progress message per deleted file, and
// deletes the Uninstall entry and the auto-start value, so that nothing of
// the installation starts at the next login.
//
// Threads: the main thread builds the engine and calls Start; the counters
// are the worker's, and the window learns of them only through posted
// messages.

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
  // `names`: the product's names from the configuration; the entry, the
  // links and the auto-start value are found by them.
  explicit ZUninstallObj(const SetupProductNames& names);
  ~ZUninstallObj() override;

  // Starts the worker when needed and queues one removal. Main thread.
  void Start(const CString& brandName, bool clearUserData, HWND window);

  void HandleRequest(CReqPack* request) override;
  void OnFileDeleted(const CString& path) override;

  // The counters of the last removal; read them only once it has ended.
  int TotalSteps() const { return totalSteps; }
  int StepsDone() const { return stepsDone; }

 private:
  // True when the installed tree was removed or there was none to remove;
  // false when the registered folder was left because it is not the
  // installation the installer recorded.
  bool RunUninstall(HWND window, const CString& brandName, bool clearUserData);
  void StepDone();

  CReqPackQueue m_queue;
  const SetupProductNames m_names;
  int totalSteps = 0;
  int stepsDone = 0;
  HWND progressWindow = nullptr;
};
