#include "tests/support/GuiTestApp.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "platform/window/DispatchGate.h"
#include "platform/window/GuiThreadPost.h"
#include "platform/window/QtWindow.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/Window.h"
#include "tests/support/TempDir.h"

namespace testing_support {

namespace {

// A GUI test's process ends as the client's does, with _exit once its
// results are out and its folders removed: the browser engine's threads run
// until the process ends, and the static destructors that exit() runs (the
// engine's own among them) would pull their objects from under them.
class EndWithoutTeardown final : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramEnd(const testing::UnitTest& unitTest) override {
    RemoveFoldersLeft();
    std::fflush(nullptr);
    _exit(unitTest.Passed() ? 0 : 1);
  }
};

// The listeners hear the program's end last first: ours goes before the
// result printer and the XML report, so that it is the last to hear it.
void EndProgramWithoutTeardown() {
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  testing::TestEventListener* report = listeners.Release(listeners.default_xml_generator());
  listeners.Append(new EndWithoutTeardown);
  if (printer != nullptr) listeners.Append(printer);
  if (report != nullptr) listeners.Append(report);
}

}  // namespace

QApplication& GuiTestApp() {
  static int argc = 1;
  static char name[] = "lumova-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* made = new QApplication(argc, argv);
    EndProgramWithoutTeardown();
    // Keys pressed through xdotool are pressed and released by one command,
    // but a busy machine may hold the key down past the repeat delay, and a
    // repeated Return would answer the page that the first one opened. The
    // setting holds while this connection keeps the test's display open.
    auto* x11 = made->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
      const std::uint32_t off = XCB_AUTO_REPEAT_MODE_OFF;
      xcb_change_keyboard_control(x11->connection(), XCB_KB_AUTO_REPEAT_MODE, &off);
      xcb_flush(x11->connection());
    }
    return made;
  }();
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

// A property of an unseen window of ours that the X server is asked to
// change: it answers with a notice on our connection, and the server sends
// the events of a connection in order, so once the notice is handled every
// event sent before it has been read as well.
class XServerBarrier : public QAbstractNativeEventFilter {
 public:
  XServerBarrier() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 != nullptr ? x11->connection() : nullptr;
    if (m_connection == nullptr) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, 0, m_window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    static const char kName[] = "_LUMOVA_TEST_BARRIER";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof kName - 1, kName), nullptr);
    if (atom == nullptr) return;
    m_atom = atom->atom;
    std::free(atom);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  bool Usable() const { return m_atom != XCB_NONE; }

  // Sends the change; returns how many notices have come once its own has.
  std::uint32_t Ask() {
    const std::uint32_t number = ++m_asked;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_atom, XCB_ATOM_CARDINAL, 32, 1, &number);
    xcb_flush(m_connection);
    return number;
  }
  std::uint32_t Answered() const { return m_answered; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notice->window != m_window || notice->atom != m_atom) return false;
    ++m_answered;
    return true;
  }

 private:
  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_window = XCB_NONE;
  xcb_atom_t m_atom = XCB_NONE;
  std::uint32_t m_asked = 0;
  std::uint32_t m_answered = 0;
};

// The end of an xdotool command line that asks the X server a question: once
// xdotool has its answer, the server has made the events of the input before
// it, and ours sent after can only follow them.
const char kAfterXdotoolInput[] = " getmouselocation";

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

bool WaitForPostedWork(int timeoutMs) {
  // The marker goes the way a posted window message goes (through the
  // dispatch gate), so it runs after every message posted before it.
  auto ran = std::make_shared<bool>(false);
  PostToGuiThread([ran] { *ran = true; }, DispatchGate::Run);
  return ProcessEventsUntil([&] { return *ran; }, timeoutMs);
}

QImage GrabScreenOf(QWidget* widget) {
  QWidget* window = widget->window();
  // What was posted to the window before (a new layout, a repaint asked
  // for) is in the picture; the window paints itself into it now.
  WaitForPostedWork();
  return window->grab().toImage();
}

QImage GrabScreenArea(const QRect& area) {
  return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QRgb ScreenPixelAt(const QPoint& point) { return GrabScreenArea(QRect(point, QSize(1, 1))).pixel(0, 0); }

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

bool WaitUntilInputHandled(int timeoutMs) {
  static XServerBarrier* barrier = new XServerBarrier;
  if (!barrier->Usable()) {
    ADD_FAILURE() << "no X connection to wait on";
    return false;
  }
  // The first answer follows the events the server had sent; the second
  // follows what handling them asked of the server (a window moved, shown or
  // gone) and the events that reported it.
  for (int round = 0; round < 2; ++round) {
    const std::uint32_t asked = barrier->Ask();
    if (!ProcessEventsUntil([&] { return barrier->Answered() >= asked; }, timeoutMs)) {
      ADD_FAILURE() << "the X server did not answer within " << timeoutMs << " ms";
      return false;
    }
    // Qt reads the events first and delivers the input among them after.
    TurnEventLoop();
  }
  return true;
}

void RunXdotool(const std::string& args) {
  // Nothing can follow "type" (it types all that follows): there xdotool's
  // own end stands for the question, as it closes its connection, which
  // waits until the server has taken all it sent.
  const bool types = args.rfind("type", 0) == 0;
  RunShell("xdotool " + args + (types ? "" : kAfterXdotoolInput));
  WaitUntilInputHandled();
}

bool IsOnScreen(QWidget* widget) {
  return widget != nullptr && widget->isVisible() && widget->window()->windowHandle() != nullptr &&
         widget->window()->windowHandle()->isExposed();
}

void WhenReady(QObject* scope, std::function<bool()> ready, std::function<void()> act) {
  auto* timer = new QTimer(scope);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, ready = std::move(ready), act = std::move(act)] {
    if (!ready()) return;
    timer->stop();
    act();
  });
  timer->start(20);
}

void ClickAt(QWidget* widget, int x, int y) {
  widget->window()->raise();
  widget->window()->activateWindow();
  WaitUntilInputHandled();
  QPoint global = widget->mapToGlobal(QPoint(x, y));
  RunShell("xdotool mousemove --sync " + std::to_string(global.x()) + " " + std::to_string(global.y()) + " click 1" +
           kAfterXdotoolInput);
  WaitUntilInputHandled();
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
  WaitUntilInputHandled();
  QPoint start = widget->mapToGlobal(from);
  RunShell("xdotool mousemove --sync " + std::to_string(start.x()) + " " + std::to_string(start.y()) +
           " mousedown 1 mousemove --sync " + std::to_string(start.x() + dx) + " " + std::to_string(start.y() + dy) +
           " mouseup 1" + kAfterXdotoolInput);
  WaitUntilInputHandled();
}

}  // namespace testing_support
