/*
 * Blocks until none of the client programs at the given paths is running, asking between checks
 * with a Retry/Cancel box.
 */
#include "updater/setup_common/InstanceWait.h"

#include "updater/setup_common/SetupMessageBox.h"
#include "updater/setup_common/SetupProcess.h"

bool WaitForClientToEnd(const std::vector<CString>& clientPaths, const CString& text, const CString& title) {
  while (!FindRunningClients(clientPaths).empty()) {
    // Each Retry checks again; any other answer returns false while a client still runs.
    if (SetupMessageBox(text, title, MB_RETRYCANCEL) != IDRETRY) return false;
  }
  return true;
}
