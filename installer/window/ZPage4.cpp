#include "installer/window/ZPage4.h"

#include "installer/window/InstallerParts.h"
#include "setup_common/config/CSetupProjectController.h"

namespace installer {

ZPage4::ZPage4() {
  auto* page = new ZVerticalBox;
  page->Add(MakeTopPanel(CSetupProjectController::GetInstance()->GetBrandName()));
  auto* panel = new ZVerticalBox;
  panel->SetFixedHeight(120);
  panel->SetBkColor(0xFFFFFFFF);
  AddStretch(panel);
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(40);
  AddStretch(row);
  row->Add(MakeInstallerButton(u"CButtonUI_完成安装", u"完成安装"));
  AddStretch(row);
  panel->Add(row);
  AddStretch(panel);
  page->Add(panel);
  Add(page);
}

}  // namespace installer
