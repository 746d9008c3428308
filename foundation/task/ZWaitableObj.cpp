#include "foundation/task/ZWaitableObj.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include "platform/window/DispatchGate.h"
#include "platform/window/UserInputDeferral.h"
#include "platform/window/Window.h"

ZWaitableObj::~ZWaitableObj() { JoinThread(); }

bool ZWaitableObj::IsDone() { return !m_thread.joinable() || m_finished.load(); }

void ZWaitableObj::MarkFinished() {
  m_finished = true;
  // Wake a GUI thread that waits in its event loop.
  if (auto* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [] {}, Qt::QueuedConnection);
}

void ZWaitableObj::Wait() {
  if (!m_thread.joinable()) return;
  if (IsGuiThread()) {
    DispatchGate::Hold hold;
    UserInputDeferral deferInput;
    // Sleeps in the event loop until something arrives; the worker's last act
    // is to post a wake-up, so the end of the task is never missed.
    while (!m_finished.load()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  m_thread.join();
}

void ZWaitableObj::JoinThread() {
  if (m_thread.joinable()) m_thread.join();
}
