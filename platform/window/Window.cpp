#include "platform/window/Window.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <set>

#include "platform/window/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/DispatchGate.h"
#include "platform/window/GuiThreadPost.h"
#include "platform/window/QtWindow.h"
#include "platform/window/WindowLifecycle.h"
#include "platform/window/WindowTable.h"
#include "platform/x11/X11Window.h"

namespace {

// Handles whose destruction is under way, so that a handler that destroys its
// window again while handling WM_DESTROY does not start a second destruction.
std::set<HWND>& DestroyingWindows() {
  static std::set<HWND> windows;
  return windows;
}

void DeliverFinalMessages(HWND hwnd, const std::shared_ptr<MessageHandler>& handler) {
  EndModalLoopOfDestroyedWindow(hwnd);
  KillTimersOfDestroyedWindow(hwnd);
  if (!handler) return;
  (*handler)(hwnd, WM_NCDESTROY, 0, 0);
}

// Whether the message being handled was posted; direct sends inside a
// posted message's handling reset it for their own duration.
thread_local bool t_handlingPosted = false;

// Work that waits for the next paint of a window: a paint event to the window
// or to any widget in it hands the work on as posted work, so that it runs
// once that paint (and the flush that ends it) is done. Qt may put a repaint
// off (the window not mapped yet, a frame of the browser still in use): only
// a paint that really happens counts. Lives as a child of the window, so the
// work goes with a window that goes first.
class AfterPaintWatch : public QObject {
 public:
  AfterPaintWatch(QWidget* window, std::function<void()> work)
      : QObject(window), m_window(window), m_work(std::move(work)) {
    // Widgets inside the window paint without the window itself when they
    // cover what changed: every widget's paint is looked at.
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !m_work || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != m_window) return false;
    PostToGuiThread(std::move(m_work), DispatchGate::Run);
    m_work = nullptr;
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
    return false;
  }

 private:
  QWidget* m_window;
  std::function<void()> m_work;
};

class PostedFlagScope {
 public:
  explicit PostedFlagScope(bool posted) : m_saved(t_handlingPosted) { t_handlingPosted = posted; }
  ~PostedFlagScope() { t_handlingPosted = m_saved; }
  PostedFlagScope(const PostedFlagScope&) = delete;
  PostedFlagScope& operator=(const PostedFlagScope&) = delete;

 private:
  bool m_saved;
};

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool posted) {
  PostedFlagScope scope(posted);
  auto handler = WindowTable::Instance().Handler(hwnd);
  if (handler) return (*handler)(hwnd, message, wParam, lParam);
  if (!WindowTable::Instance().Contains(hwnd)) return 0;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Window messages that other processes send arrive as X11 ClientMessages on
// Qt's connection; they are posted to the addressed window like any other.
void InstallCrossProcessReceiver() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  x11::InstallMessageReceiver([](x11::WindowId id, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND hwnd = LocalHandleOfNativeWindow(id)) PostMessage(hwnd, message, wParam, lParam);
  });
}

}  // namespace

bool IsGuiThread() {
  auto* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

HWND RegisterWindow(QWidget* widget, MessageHandler handler) {
  if (widget == nullptr) return nullptr;
  InstallCrossProcessReceiver();
  HWND hwnd = WindowTable::Instance().Add(widget, std::move(handler));
  QObject::connect(widget, &QObject::destroyed, [hwnd] {
    // Deleted by its Qt parent or directly: the handle dies with the widget,
    // and the handler still hears about it.
    if (DestroyingWindows().count(hwnd) != 0) return;
    if (!WindowTable::Instance().Contains(hwnd)) return;
    auto handler = WindowTable::Instance().Remove(hwnd);
    if (handler) (*handler)(hwnd, WM_DESTROY, 0, 0);
    DeliverFinalMessages(hwnd, handler);
  });
  return hwnd;
}

void SetWindowMessageHandler(HWND hwnd, MessageHandler handler) {
  WindowTable::Instance().SetHandler(hwnd, std::move(handler));
}

HWND HwndFromWidget(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  if (HWND hwnd = WindowTable::Instance().Find(widget)) return hwnd;
  return RegisterWindow(widget, nullptr);
}

QWidget* WidgetFromHwnd(HWND hwnd) { return WindowTable::Instance().Widget(hwnd); }

bool IsWindow(HWND hwnd) {
  if (hwnd == nullptr) return false;
  if (WindowTable::IsForeign(hwnd)) return x11::WindowExists(WindowTable::ForeignWindowId(hwnd));
  return WindowTable::Instance().Contains(hwnd);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return false;
  if (WindowTable::IsForeign(hwnd)) {
    return x11::SendWindowMessage(WindowTable::ForeignWindowId(hwnd), message, wParam, lParam);
  }
  auto* app = QCoreApplication::instance();
  if (app == nullptr || !WindowTable::Instance().Contains(hwnd)) return false;
  QMetaObject::invokeMethod(
      app,
      [=] {
        DispatchGate::Run([=] {
          if (WindowTable::Instance().Contains(hwnd)) Deliver(hwnd, message, wParam, lParam, true);
        });
      },
      Qt::QueuedConnection);
  return true;
}

bool PostToGuiThreadAfterPaint(HWND hwnd, std::function<void()> work) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return false;
  QWidget* window = widget->window();
  // A hidden window is not painted: nothing to wait for.
  if (!window->isVisible()) return PostToGuiThread(std::move(work), DispatchGate::Run);
  new AfterPaintWatch(window, std::move(work));
  window->update();
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr || WindowTable::IsForeign(hwnd)) return 0;
  if (!IsGuiThread()) {
    auto* app = QCoreApplication::instance();
    if (app == nullptr || !WindowTable::Instance().Contains(hwnd)) return 0;
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        app, [&] { result = SendMessage(hwnd, message, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
  }
  return Deliver(hwnd, message, wParam, lParam, false);
}

bool IsPostedMessage() { return t_handlingPosted; }

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return 0;
  switch (message) {
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT:
      widget->setWindowTitle(lParam != 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString());
      return TRUE;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: widget->showMinimized(); break;
        case SC_MAXIMIZE: widget->showMaximized(); break;
        case SC_RESTORE: widget->showNormal(); break;
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        default: break;
      }
      return 0;
    default: return 0;
  }
}

bool DestroyWindow(HWND hwnd) {
  if (!IsGuiThread() || !WindowTable::Instance().Contains(hwnd)) return false;
  auto& destroying = DestroyingWindows();
  if (!destroying.insert(hwnd).second) return true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  QPointer<QWidget> widget = WidgetFromHwnd(hwnd);
  auto handler = WindowTable::Instance().Remove(hwnd);
  if (widget) {
    widget->hide();
    widget->deleteLater();
  }
  DeliverFinalMessages(hwnd, handler);
  destroying.erase(hwnd);
  return true;
}

bool SetWindowText(HWND hwnd, const CString& text) {
  if (!IsWindow(hwnd) || WindowTable::IsForeign(hwnd)) return false;
  if (IsGuiThread()) return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString())) != 0;
  // From a worker the title is set later on the GUI thread, with a copy.
  auto* app = QCoreApplication::instance();
  QMetaObject::invokeMethod(
      app, [hwnd, copy = text] { SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.GetString())); },
      Qt::QueuedConnection);
  return true;
}

CString GetWindowText(HWND hwnd) {
  if (!IsGuiThread()) return CString();
  QWidget* widget = WidgetFromHwnd(hwnd);
  if (widget == nullptr) return CString();
  QString title = widget->windowTitle();
  return CString(std::u16string(reinterpret_cast<const char16_t*>(title.utf16()), title.size()));
}
