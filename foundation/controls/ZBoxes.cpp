/*
 * Appends fixed spaces, stretch fillers and 1-pixel lines to a container. Each helper makes the
 * control, sizes it and hands it to the container, and the line helpers also return the line so
 * callers can restyle it.
 */
#include "foundation/controls/ZBoxes.h"

void AddHorizontalSpace(CContainerUI* box, int width) {
  auto* space = new CControlUI;
  space->SetFixedWidth(width);
  box->Add(space);
}

void AddVerticalSpace(CContainerUI* box, int height) {
  auto* space = new CControlUI;
  space->SetFixedHeight(height);
  box->Add(space);
}

// A control with no fixed size, so the layout gives it a share of the free space.
void AddStretch(CContainerUI* container) { container->Add(new CControlUI); }

ZHLine* AddHLine(int leftPadding, CContainerUI* container, DWORD color, int rightPadding) {
  auto* line = new ZHLine;
  line->SetBkColor(color);
  line->SetFixedHeight(1);
  line->SetPadding(RECT{leftPadding, 0, rightPadding, 0});
  container->Add(line);
  return line;
}

ZVLine* AddVLine(CContainerUI* container) {
  auto* line = new ZVLine;
  line->SetBkColor(0xFFAAAAAA);
  line->SetFixedWidth(1);
  line->SetPadding(RECT{});
  container->Add(line);
  return line;
}

ZHLine* AddHLine(CContainerUI* container, SetupLineStyle style) {
  if (style == SetupLineStyle::Installer) return AddHLine(15, container, 0xFFDDDDDD, 15);
  return AddHLine(0, container, 0xFFAAAAAA, 0);
}
