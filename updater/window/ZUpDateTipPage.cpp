/*
 * Builds the update-offer page: "立即更新" and "下次再说", 10 pixels apart and centred, under the u2.png
 * picture.
 */
#include "updater/window/ZUpDateTipPage.h"

#include "setup_common/window/SetupSkinImages.h"
#include "updater/window/UpdatePageParts.h"

ZUpDateTipPage::ZUpDateTipPage() {
  auto* row = new ZHorizontalBox;
  AddStretch(row);
  // Both button names must match the click actions bound by ZMainFrame, which also finds
  // "CButtonUI_下次再说" by name to hide it.
  CButtonUI* now = MakeUpdateButton(u"CButtonUI_立即更新", u"立即更新", 0xFFFFFFFF);
  SetSetupBlueButtonImages(now, kBlueHotTop);
  row->Add(now);
  AddHorizontalSpace(row, 10);
  CButtonUI* later = MakeUpdateButton(u"CButtonUI_下次再说", u"下次再说", 0xFFAAAAAA);
  // cancleBtn.png holds two 160 × 50 states stacked: rows 0 to 50 are the normal state, rows 50 to
  // 100 the hot one.
  later->SetNormalImage(u"file='cancleBtn.png' source='0,0,160,50'");
  later->SetHotImage(u"file='cancleBtn.png' source='0,50,160,100'");
  row->Add(later);
  AddStretch(row);
  BuildOfferLayout(this, u"u2.png", row);
}

ZUpDateTipPage::~ZUpDateTipPage() = default;
