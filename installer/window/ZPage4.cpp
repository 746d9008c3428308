/*
 * Builds the finish page from a top panel with the brand name, taken from the setup project
 * controller, and a button panel holding the named finish button.
 */
#include "installer/window/ZPage4.h"

#include "installer/window/InstallerParts.h"
#include "setup_common/config/CSetupProjectController.h"

namespace installer {

ZPage4::ZPage4() {
  auto* page = new ZVerticalBox;
  page->Add(MakeTopPanel(CSetupProjectController::GetInstance()->GetBrandName()));
  page->Add(MakeButtonPanel(MakeInstallerButton(u"CButtonUI_完成安装", u"完成安装")));
  Add(page);
}

}  // namespace installer
