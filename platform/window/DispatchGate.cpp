#include "platform/window/DispatchGate.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>

namespace DispatchGate {
namespace {

int g_holds = 0;

std::deque<std::function<void()>>& Pending() {
  static std::deque<std::function<void()>> pending;
  return pending;
}

// Runs queued work in order. A work item may spin a nested event loop (a modal
// dialog); work arriving meanwhile drains from the same queue, so order holds
// and nothing waits for the dialog to close.
void Drain() {
  auto& pending = Pending();
  while (g_holds == 0 && !pending.empty()) {
    auto work = std::move(pending.front());
    pending.pop_front();
    work();
  }
}

}  // namespace

void Run(std::function<void()> work) {
  if (g_holds > 0 || !Pending().empty()) {
    Pending().push_back(std::move(work));
    Drain();
    return;
  }
  work();
}

Hold::Hold() { ++g_holds; }

Hold::~Hold() {
  // What was kept runs at the next turn of the event loop, after the waiting
  // caller has carried on, as if it had arrived just now.
  if (--g_holds == 0 && !Pending().empty()) {
    if (auto* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          app, [] { Drain(); }, Qt::QueuedConnection);
    }
  }
}

bool IsHeld() { return g_holds > 0; }

}  // namespace DispatchGate
