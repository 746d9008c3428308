/*
 * Each Retry scans the processes again. Any other answer, Cancel or a closed box, ends the wait
 * with false.
 */
#include "setup_common/program/InstanceWait.h"

#include "setup_common/window/SetupMessageBox.h"
#include "setup_common/program/SetupProcess.h"

bool WaitForClientToEnd(const std::vector<CString>& clientPaths, const CString& text, const CString& title) {
  while (!FindRunningClients(clientPaths).empty()) {
    if (SetupMessageBox(text, title, MB_RETRYCANCEL) != IDRETRY) return false;
  }
  return true;
}
