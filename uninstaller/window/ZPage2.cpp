/*
 * Lays out the location page: a label, a read-only and disabled edit for the install folder, and a
 * centred start button. No pointer to the edit is kept, so outside this constructor it is
 * reachable only through its name "CEditUI_软件所在目录", and it holds no text when built.
 */
#include "uninstaller/window/ZPage2.h"

#include "dui/controls/CEditUI.h"
#include "uninstaller/window/UninstallParts.h"

namespace uninstaller {

ZPage2::ZPage2() {
  auto* page = new ZVerticalBox;
  auto* location = new ZVerticalBox;
  // The fixed 100 pixels hold the label (30), the edit (25), the gap (5) and the empty row (26),
  // which adds up to 86.
  location->SetFixedHeight(100);
  location->SetInset(RECT{55, 0, 55, 0});
  location->Add(MakeLabel(u"", u"软件位置：", kFont14, DT_SINGLELINE | DT_VCENTER | DT_LEFT, 30));
  auto* edit = new CEditUI;
  edit->SetName(u"CEditUI_软件所在目录");
  edit->SetFixedHeight(25);
  edit->SetFont(kFont14);
  edit->SetReadOnly(true);
  edit->SetEnabled(false);
  edit->SetBorderSize(1);
  edit->SetBorderColor(0xFFAAAAAA);
  edit->SetPadding(RECT{1, 1, 1, 1});
  location->Add(edit);
  AddVerticalSpace(location, 5);
  // The empty row carries no control and only keeps the vertical spacing.
  auto* empty = new ZHorizontalBox;
  empty->SetFixedHeight(26);
  location->Add(empty);
  page->Add(location);
  auto* buttons = new ZHorizontalBox;
  buttons->SetFixedHeight(40);
  AddStretch(buttons);
  buttons->Add(MakeBlueButton(u"CButtonUI_开始卸载", u"开始卸载", 120, 40));
  AddStretch(buttons);
  page->Add(buttons);
  Add(page);
}

}  // namespace uninstaller
