/*
 * Builds paths and image attribute text for the skin pictures beside the program, and gives a
 * button four states cut from one picture.
 */
#include "client/common/SkinImage.h"

#include "dui/controls/CButtonUI.h"
#include "foundation/util/ModulePath.h"

CString SkinImagePath(const CString& relative) { return GetModuleDir() + u"/skin/Images1/" + relative; }

CString SkinImageAttribute(const CString& file, const char16_t* rest) {
  CString attribute;
  attribute.Format(u"file='%s' %s", file.GetString(), rest);
  return attribute;
}

void SetGreenButtonImages(CButtonUI* button, const CString& image) {
  button->SetTextColor(0xFFFFFFFF);
  button->SetDisabledTextColor(0xFF6F7B75);
  // Each frame is 100 wide and 32 high, and frame n starts at y = 32 × n, so the disabled frame
  // spans 96 to 128.
  button->SetNormalImage(SkinImageAttribute(image, u"source='0,0,100,32'"));
  button->SetHotImage(SkinImageAttribute(image, u"source='0,32,100,64'"));
  button->SetPushedImage(SkinImageAttribute(image, u"source='0,64,100,96'"));
  button->SetDisabledImage(SkinImageAttribute(image, u"source='0,96,100,128'"));
}
