/*
 * Builds the skin attributes of the blue button picture and gives a button its normal, hot and
 * pushed frames.
 */
#include "setup_common/window/SetupSkinImages.h"

#include "dui/controls/CButtonUI.h"

CString SetupBlueButtonImage(int top) {
  CString image;
  // Top 25 gives source='0,25,50,50'.
  image.Format(u"file='btn_bkg_3.png' source='0,%d,50,%d' corner='10,10,10,10'", top, top + 25);
  return image;
}

void SetSetupBlueButtonImages(CButtonUI* button, int pushedTop) {
  button->SetNormalImage(SetupBlueButtonImage(kBlueNormalTop));
  button->SetHotImage(SetupBlueButtonImage(kBlueHotTop));
  button->SetPushedImage(SetupBlueButtonImage(pushedTop));
}
