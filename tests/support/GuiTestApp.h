#pragma once

// The Qt application object of a GUI test (one per test process, made on
// first use on the calling thread, which becomes the GUI thread), and a
// deadline-bound wait that keeps the event loop turning.

#include <functional>

class QApplication;

namespace testing_support {

QApplication& GuiTestApp();

// Processes events until `done` is true or `timeoutMs` has passed; returns
// the last value of `done`.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Processes events for a while (for things that must NOT happen).
void ProcessEventsFor(int milliseconds);

}  // namespace testing_support
