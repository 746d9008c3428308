#pragma once

// Hands work to the GUI thread (the Qt application's thread) without
// waiting for it. Any thread.

#include <functional>

namespace webvane {

// Queues `work` to run on the GUI thread after what is already queued there;
// dropped when no application object exists.
void RunOnGuiThread(std::function<void()> work);

}  // namespace webvane
