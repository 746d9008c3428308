#pragma once

// The boxes and lines the client's windows are assembled from, and the
// operations that append spaces, fillers and lines to a box. Every created
// control belongs to the container it is appended to.

#include "dui/core/CHorizontalLayoutUI.h"
#include "dui/core/CVerticalLayoutUI.h"

class ZHorizontalBox : public CHorizontalLayoutUI {};
class ZVerticalBox : public CVerticalLayoutUI {};

// A horizontal line, 1 pixel high.
class ZHLine : public CControlUI {};
// A vertical line, 1 pixel wide.
class ZVLine : public CControlUI {};

void AddHorizontalSpace(CContainerUI* box, int width);
void AddVerticalSpace(CContainerUI* box, int height);
// A filler that takes a share of the free space.
void AddStretch(CContainerUI* container);
ZHLine* AddHLine(int leftPadding, CContainerUI* container, DWORD color, int rightPadding);
ZVLine* AddVLine(CContainerUI* container);

// The setup programs' lines: the updater's is grey without padding, the
// installer's light grey with 15 pixels on each side.
enum class SetupLineStyle { Updater, Installer };
ZHLine* AddHLine(CContainerUI* container, SetupLineStyle style);
