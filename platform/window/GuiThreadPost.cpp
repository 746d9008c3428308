/*
 * Queues the work as a call on the QCoreApplication object, so it runs on that object's thread
 * after earlier posts. With a gate, the queued call hands the work to the gate, which decides when
 * it runs.
 */
#include "platform/window/GuiThreadPost.h"

#include <QCoreApplication>
#include <QMetaObject>

bool PostToGuiThread(std::function<void()> work, GuiThreadGate gate) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  if (gate == kNoGate) {
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
  } else {
    QMetaObject::invokeMethod(
        app, [gate, work = std::move(work)]() mutable { gate(std::move(work)); }, Qt::QueuedConnection);
  }
  return true;
}
