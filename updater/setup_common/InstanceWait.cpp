#include "updater/setup_common/InstanceWait.h"

#include "updater/setup_common/SetupMessageBox.h"
#include "updater/setup_common/SetupProcess.h"

bool WaitForInstanceToEnd(const CString& mutexName, const CString& text, const CString& title) {
  while (IsInstanceRunning(mutexName)) {
    if (SetupMessageBox(text, title, MB_RETRYCANCEL) != IDRETRY) return false;
  }
  return true;
}
