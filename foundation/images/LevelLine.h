#pragma once

// The microphone level bar of the device test: vertical green lines drawn
// over a control. Painting happens only in paint events here, so the lines
// are kept as an overlay of the control that every repaint draws again,
// until ClearLevelLines. GUI thread.

#include "dui/core/CControlUI.h"

struct LevelLineSegment {
  int x = 0;
  int top = 0;     // first pixel
  int bottom = 0;  // one past the last pixel (top == bottom: nothing)
};

// The line for `percent` at `xOffset` from the control's left: centred on
// the half height, percent × height ÷ 100 long.
LevelLineSegment LevelLineFor(const RECT& control, int xOffset, int percent);

// Adds a line to the control's overlay. The device context of the call is
// not needed: the line is painted with the control.
void DrawLevelLine(CControlUI* control, int xOffset, int percent, HDC hDC = nullptr);
void ClearLevelLines(CControlUI* control);
std::size_t LevelLineCount(CControlUI* control);
