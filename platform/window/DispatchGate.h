#pragma once

// The gate through which the window layer runs the system's own work on the
// GUI thread: posted messages and timer expiries. While the GUI thread waits
// for a task it keeps Qt's event loop turning (painting, the browser), but
// holds the gate: what arrives meanwhile is kept and run afterwards, in
// arrival order, so none of our handlers runs re-entrantly inside the wait.
// GUI thread only.

#include <functional>

namespace DispatchGate {

// Runs `work` now, or queues it while the gate is held (or while earlier
// queued work has not run yet, so that order is kept).
void Run(std::function<void()> work);

// Holds the gate for the lifetime of the object; holds nest.
class Hold {
 public:
  Hold();
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

bool IsHeld();

}  // namespace DispatchGate
