/*
 * Builds the no-update page: a single centred "确定" button under the u3.png picture.
 */
#include "updater/window/ZNotNeedUpdatePage.h"

#include "setup_common/window/SetupSkinImages.h"
#include "updater/window/UpdatePageParts.h"

ZNotNeedUpdatePage::ZNotNeedUpdatePage() {
  auto* row = new ZHorizontalBox;
  AddStretch(row);
  // This name is the one ZMainFrame binds to Close(1).
  CButtonUI* ok = MakeUpdateButton(u"CButtonUI_无需升级", u"确定", 0xFFFFFFFF);
  SetSetupBlueButtonImages(ok);
  row->Add(ok);
  AddStretch(row);
  BuildOfferLayout(this, u"u3.png", row);
}

ZNotNeedUpdatePage::~ZNotNeedUpdatePage() = default;
