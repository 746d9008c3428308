#pragma once

// The one way to hand work to the GUI thread (the Qt application's thread)
// without waiting for it. Each caller says how the work meets the dispatch
// gate (DispatchGate.h): the system's own work passes through it, and so
// waits while the GUI thread waits for a task, in order with posted
// messages; the browser engine's work must go on during such a wait and
// passes no gate. The gate is an argument rather than built in, so that a
// library holding no gate of its own (the browser's) can post without one.

#include <functional>

// Runs `work` now or keeps it for later (DispatchGate::Run).
using GuiThreadGate = void (*)(std::function<void()> work);

// For work that runs even while the GUI thread waits for a task.
inline constexpr GuiThreadGate kNoGate = nullptr;

// Queues `work` to the GUI thread, behind what is queued there already, to
// be run through `gate` (kNoGate: run as it comes). Returns at once; false
// when no application runs. Any thread.
bool PostToGuiThread(std::function<void()> work, GuiThreadGate gate);
