#pragma once

// What puts the benchmark's two sides under one way of drawing. The engine
// settles how its renderers draw (GPU or software compositing) only once its
// GPU process has reported what the machine offers, and a renderer keeps the
// switches it was started with: on a machine without a GPU (Xvfb) the first
// page's renderer starts to draw with the GPU while every later one is told
// --disable-gpu-compositing. A page shown and drawn before either measured
// view exists lets the engine settle first, and the measured renderers'
// switches are compared before anything is measured.

#include <sys/types.h>

#include <string>
#include <vector>

class QWebEnginePage;

namespace bench {

// Shows a throwaway page in a profile of its own (no measured page shares
// its renderer) until it has drawn two frames, and removes it again; false
// when it did not draw within a minute.
bool SettleDrawing();

// The switches the renderer of `page` was started with, sorted, without the
// ones that name that one process (its id, handles and launch time); empty
// when its renderer cannot be read.
std::vector<std::string> RendererSwitches(const QWebEnginePage& page);

// The switches of `first` that `second` lacks (both sorted), separated by
// blanks; empty when it lacks none.
std::string SwitchesOnlyIn(const std::vector<std::string>& first, const std::vector<std::string>& second);

}  // namespace bench
