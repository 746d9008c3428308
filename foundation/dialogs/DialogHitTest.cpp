/*
 * Decides whether a client-area point drags the window, sizes it or reaches a control, using only
 * coordinates and the class name of the control under the point.
 */
#include "foundation/dialogs/DialogHitTest.h"

#include "dui/window/CaptionHitTest.h"
#include "platform/text/CString.h"
#include "platform/window/Messages.h"

bool IsDialogInputClass(const char16_t* controlClass) {
  for (const char16_t* name :
       {u"ButtonUI", u"OptionUI", u"TextUI", u"EditUI", u"ComboUI", u"ComboBoxUI", u"RichEditUI", u"ZNetImgUI"}) {
    if (EqualsNoCase(controlClass, name)) return true;
  }
  return false;
}

LRESULT DialogCaptionHitTest(POINT pt, const RECT& client, const RECT& sizeBox, const RECT& caption, bool zoomed,
                             const char16_t* controlClass) {
  if (!zoomed) {
    LRESULT edge = dui::SizeBoxHitTest(pt, client, sizeBox);
    if (edge != HTNOWHERE) return edge;
  }
  bool inVerticalBand = pt.x >= client.left + caption.left && pt.x < client.left + caption.right;
  bool inHorizontalBand = pt.y >= client.top + caption.top && pt.y < client.top + caption.bottom;
  if (!inVerticalBand && !inHorizontalBand) return HTCLIENT;
  // A point over a non-input control drags the window; with no control found, or over an input
  // control, it stays client so clicks reach the control.
  if (controlClass != nullptr && !IsDialogInputClass(controlClass)) return HTCAPTION;
  return HTCLIENT;
}
