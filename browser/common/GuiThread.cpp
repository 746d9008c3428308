/*
 * Posts the work as a queued call on the application object, so it runs later in that object's
 * thread's event loop.
 */
#include "browser/common/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace webvane {

void RunOnGuiThread(std::function<void()> work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

}  // namespace webvane
