#include "tests/support/GuiTestApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QThread>
#include <QWidget>

#include <cstdlib>

#include "platform/window/QtWindow.h"
#include "platform/window/WindowEnum.h"
#include "tests/support/TempDir.h"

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

QImage GrabScreenOf(QWidget* widget) {
  QWidget* window = widget->window();
  ProcessEventsFor(50);
  return window->grab().toImage();
}

std::string SaveArtifact(const QImage& image, const std::string& name) {
  const char* root = std::getenv("LUMOVA_BINARY_DIR");
  // Outside ctest, beside the test program: never in the source tree.
  QString base = root != nullptr ? QString::fromUtf8(root) : QCoreApplication::applicationDirPath();
  QString folder = base + QStringLiteral("/test-artifacts");
  QDir().mkpath(folder);
  QString path = folder + QStringLiteral("/") + QString::fromStdString(name) + QStringLiteral(".png");
  image.save(path);
  return path.toStdString();
}

void ClickAt(QWidget* widget, int x, int y) {
  widget->window()->raise();
  widget->window()->activateWindow();
  ProcessEventsFor(30);
  QPoint global = widget->mapToGlobal(QPoint(x, y));
  RunShell("xdotool mousemove --sync " + std::to_string(global.x()) + " " + std::to_string(global.y()) +
           " click 1");
  ProcessEventsFor(150);
}

QWidget* FindShownWindow(const char* className) {
  QWidget* found = nullptr;
  EnumWindows([&](HWND hwnd) {
    QWidget* widget = WidgetFromHwnd(hwnd);
    if (widget != nullptr && widget->objectName() == QLatin1String(className) && widget->isVisible()) {
      found = widget;
      return false;
    }
    return true;
  });
  return found;
}

void DragBy(QWidget* widget, QPoint from, int dx, int dy) {
  widget->window()->raise();
  widget->window()->activateWindow();
  ProcessEventsFor(30);
  QPoint start = widget->mapToGlobal(from);
  RunShell("xdotool mousemove --sync " + std::to_string(start.x()) + " " + std::to_string(start.y()) +
           " mousedown 1 mousemove --sync " + std::to_string(start.x() + dx) + " " + std::to_string(start.y() + dy) +
           " mouseup 1");
  ProcessEventsFor(150);
}

}  // namespace testing_support
