/*
 * Builds the page that asks whether the brand's product should really be uninstalled, with a yes
 * and a no button centred below the question. The constructor only lays out controls; the buttons
 * carry fixed names, which are what anything reacting to their clicks has to match.
 */
#include "uninstaller/window/ZPage1.h"

#include "uninstaller/window/UninstallParts.h"
#include "setup_common/window/SetupSkinImages.h"

namespace uninstaller {

ZPage1::ZPage1(const CString& brandName) {
  auto* box = new ZVerticalBox;
  AddVerticalSpace(box, 20);
  auto* questionRow = new ZHorizontalBox;
  questionRow->SetFixedHeight(30);
  CString question;
  question.Format(u"您确定要卸载%s吗?", brandName.GetString());
  // The question is formatted once, at construction, so a brand name that changes later is not
  // reflected here.
  questionRow->Add(MakeLabel(u"", question.GetString(), kFont22, DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0));
  box->Add(questionRow);
  AddVerticalSpace(box, 30);
  auto* buttons = new ZHorizontalBox;
  buttons->SetFixedHeight(50);
  AddStretch(buttons);
  // The two source rectangles select two stacked 50-pixel states of one image: the top half is the
  // normal look and the bottom half is the hot look.
  CButtonUI* yes = MakeButton(u"CButtonUI_是的,卸载", u"残忍卸载(Y)", 160, 50, 0xFF888888);
  yes->SetNormalImage(u"file='cancleBtn.png' source='0,0,160,50'");
  yes->SetHotImage(u"file='cancleBtn.png' source='0,50,160,100'");
  buttons->Add(yes);
  // Stretches on both sides centre the 160 + 30 + 160 = 350 pixels of buttons.
  AddHorizontalSpace(buttons, 30);
  CButtonUI* no = MakeButton(u"CButtonUI_不卸载", u"取消卸载(N)", 160, 50, 0xFFFFFFFF);
  SetSetupBlueButtonImages(no, kBlueHotTop);
  buttons->Add(no);
  AddStretch(buttons);
  box->Add(buttons);
  Add(box);
}

}  // namespace uninstaller
