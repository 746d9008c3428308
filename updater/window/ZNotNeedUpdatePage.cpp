#include "updater/window/ZNotNeedUpdatePage.h"

#include "setup_common/window/SetupSkinImages.h"
#include "updater/window/UpdatePageParts.h"

ZNotNeedUpdatePage::ZNotNeedUpdatePage() {
  auto* row = new ZHorizontalBox;
  AddStretch(row);
  CButtonUI* ok = MakeUpdateButton(u"CButtonUI_无需升级", u"确定", 0xFFFFFFFF);
  ok->SetNormalImage(SetupBlueButtonImage(0));
  ok->SetHotImage(SetupBlueButtonImage(25));
  ok->SetPushedImage(SetupBlueButtonImage(50));
  row->Add(ok);
  AddStretch(row);
  BuildOfferLayout(this, u"u3.png", row);
}

ZNotNeedUpdatePage::~ZNotNeedUpdatePage() = default;
