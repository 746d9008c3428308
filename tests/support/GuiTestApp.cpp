#include "tests/support/GuiTestApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

namespace testing_support {

QApplication& GuiTestApp() {
  static int argc = 1;
  static char name[] = "lumova-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

namespace {

// One turn of the event loop, as the application's main loop would take it:
// deferred deletions included, which processEvents() alone leaves pending.
void TurnEventLoop() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QThread::msleep(2);
}

}  // namespace

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return done();
    TurnEventLoop();
  }
  return true;
}

void ProcessEventsFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) TurnEventLoop();
}

}  // namespace testing_support
