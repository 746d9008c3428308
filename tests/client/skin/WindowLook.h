#pragma once

// What a person sees of a window, read from its pixels and its control tree:
// whether a control stands out from what lies around it, whether its text
// stands out from its own face, and whether anything is cut off by its
// containers, the window or the screen.

#include <QColor>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

#include "platform/types.h"

class CControlUI;
class CPaintManagerUI;

namespace look {

// Two colours differ visibly when one channel differs by more than this.
constexpr int kVisibleDifference = 60;
// A control's state shows when one channel of a pixel changed by more than
// this (a lighter or darker shade of the same picture).
constexpr int kStateDifference = 24;

// The most frequent colour of the ring `ring` pixels wide just outside `rc`
// (what the control stands on).
QColor SurroundColour(const QImage& shot, const RECT& rc, int ring = 3);
// The most frequent colour inside `rc` (a button's face).
QColor FaceColour(const QImage& shot, const RECT& rc);
// Pixels inside `rc` whose colour differs visibly from `reference`.
int CountDiffering(const QImage& shot, const RECT& rc, const QColor& reference);
// Pixels inside `rc` that changed (kStateDifference) between two shots of
// one window.
int CountChanged(const QImage& a, const QImage& b, const RECT& rc);

// How a control looks in one shot.
struct Contrast {
  int againstSurround = 0;  // pixels that differ from what lies around it
  int againstFace = 0;      // pixels that differ from its own face (its text or symbol)
};
Contrast Measure(const QImage& shot, const RECT& rc);

// Everything visible in the window that is cut off: a named control, a
// picture or a button (a leaf of the control tree) whose rectangle leaves
// one of its containers, the window (`window`, its client rectangle in
// window coordinates) or the screen (`screen`, in window coordinates); a
// named container or one with a picture that leaves the window or the
// screen; a text wider or taller than the room its control gives it, or
// placed where its containers cut it. One line per finding, starting with
// the control's name.
std::vector<std::string> ClippedControls(CPaintManagerUI& manager, const RECT& window, const RECT& screen);

std::string Describe(const RECT& rc);

}  // namespace look
