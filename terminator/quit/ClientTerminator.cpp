/*
 * Ends the client processes and always shows the task bars again, reporting a start failure on the
 * given stream.
 */
#include "terminator/quit/ClientTerminator.h"

#include "foundation/winhelpers/WindowHelpers.h"
#include "setup_common/program/SetupProcess.h"

namespace {

// ShowTaskbar's mode that shows the task bars (1 hides them).
constexpr int kShowTaskbar = 0;

}  // namespace

int RunClientTerminator(bool programStarted, const CString& clientExeName, std::ostream& out) {
  int exitCode = 0;
  if (programStarted) {
    KillProcessesByExeName(clientExeName);
  } else {
    out << "错误: MFC 初始化失败\n" << std::flush;
    exitCode = 1;
  }
  // Runs in both branches, so even a failed start gives the desktop its task bars back.
  ShowTaskbar(kShowTaskbar);
  return exitCode;
}
