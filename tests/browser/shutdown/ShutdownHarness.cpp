// A host program for the shutdown test. Modes:
//   --dummy <seconds>  a same-named process that only waits (and answers
//                      SIGTERM as our programs do);
//   --host <pid file>  starts the engine, shows a page, starts a copy of
//                      itself in dummy mode (as a restart starts the new
//                      client), writes that child's pid to the file and
//                      destroys its only browser, which must end the process
//                      with 0.
// Exit codes other than 0 name the step that went wrong.

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "browser/facade/ICefBrower.h"
#include "foundation/browserhost/WebvaneStart.h"
#include "platform/process/Process.h"
#include "platform/process/ProcessTermination.h"
#include "platform/window/QtWindow.h"

namespace {

int RunDummy(int seconds) {
  for (int i = 0; i < seconds * 10; ++i) usleep(100 * 1000);
  return 3;
}

int RunHost(int argc, char** argv, const char* pidFile) {
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  if (StartWebvane(nullptr) == 0) return 0;  // started as an engine helper
  if (StartWebvane(nullptr) != 1) return 10;
  QApplication app(argc, argv);

  QWidget window;
  window.resize(400, 300);
  const HWND host = RegisterWindow(&window, nullptr);
  window.show();
  auto* browser = new ICefBrower;
  browser->BindWnd(host, RECT{0, 0, 400, 300});
  if (!browser->GetWebWnd()) return 11;
  browser->OpenURL(u"about:blank");
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1500) app.processEvents(QEventLoop::AllEvents, 50);

  const std::optional<pid_t> child = process::Spawn(process::OwnExecutablePath(), {"--dummy", "60"});
  if (!child) return 12;
  std::ofstream(pidFile) << *child << "\n";

  delete browser;  // the last browser: does not return
  return 13;
}

}  // namespace

int main(int argc, char** argv) {
  process::InstallTerminationHandler();
  if (argc >= 3 && std::strcmp(argv[1], "--dummy") == 0) return RunDummy(std::atoi(argv[2]));
  if (argc >= 3 && std::strcmp(argv[1], "--host") == 0) return RunHost(argc, argv, argv[2]);
  return 2;
}
