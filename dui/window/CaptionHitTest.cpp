/*
 * Classifies a client point as a sizing edge, caption or client area. SizeBoxHitTest checks bands
 * of the size box's widths along each side, and PlainCaptionHitTest adds the caption test on top.
 */
#include "dui/window/CaptionHitTest.h"

#include "platform/text/CString.h"
#include "platform/window/Messages.h"

namespace dui {

LRESULT SizeBoxHitTest(POINT pt, const RECT& client, const RECT& sizeBox) {
  // Corners win over sides. With client {0,0,400,300} and size box {4,4,4,4}, the point (398,1) is
  // HTTOPRIGHT and (2,100) is HTLEFT.
  if (pt.y < client.top + sizeBox.top) {
    if (pt.x < client.left + sizeBox.left) return HTTOPLEFT;
    if (pt.x > client.right - sizeBox.right) return HTTOPRIGHT;
    return HTTOP;
  }
  if (pt.y > client.bottom - sizeBox.bottom) {
    if (pt.x < client.left + sizeBox.left) return HTBOTTOMLEFT;
    if (pt.x > client.right - sizeBox.right) return HTBOTTOMRIGHT;
    return HTBOTTOM;
  }
  if (pt.x < client.left + sizeBox.left) return HTLEFT;
  if (pt.x > client.right - sizeBox.right) return HTRIGHT;
  return HTNOWHERE;
}

bool IsPlainCaptionInputClass(const char16_t* controlClass) {
  for (const char16_t* name : {u"ButtonUI", u"OptionUI", u"TextUI"}) {
    if (EqualsNoCase(controlClass, name)) return true;
  }
  return false;
}

LRESULT PlainCaptionHitTest(POINT pt, const RECT& client, const RECT& sizeBox, const RECT& caption, bool zoomed,
                            const char16_t* controlClass) {
  if (!zoomed) {
    LRESULT edge = SizeBoxHitTest(pt, client, sizeBox);
    if (edge != HTNOWHERE) return edge;
  }
  // Top and bottom are not offset by client.top: a caption {0,0,0,32} covers y 0 to 31 across the
  // full width.
  bool inCaption = pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
                   pt.y < caption.bottom;
  // A point with no control under it gives HTCLIENT even inside the caption.
  if (inCaption && controlClass != nullptr && !IsPlainCaptionInputClass(controlClass)) return HTCAPTION;
  return HTCLIENT;
}

}  // namespace dui
