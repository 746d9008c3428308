/*
 * Places a slider's thumb from its value and turns mouse positions back into values.
 * SliderThumbRect and SliderValueFromPoint share the same travel (the bar's length minus the
 * thumb's), so a value dragged to a point draws the thumb near it. DoEvent sets the value while
 * the mouse is captured and sends "valuechanged" on release or per wheel notch; painting draws the
 * progress fill first, then the thumb image for the current state over it.
 */
#include "dui/controls/CSliderUI.h"

#include <algorithm>

#include "dui/render/ImageAttribute.h"
#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"

namespace dui {

RECT SliderThumbRect(const RECT& rc, SIZE thumb, int value, int minimum, int maximum, bool horizontal) {
  // A span of at least 1 keeps an empty range from dividing by zero. Example: a bar 110 wide, a
  // 10-wide thumb, range 0..100 and value 50 give 100 of travel and a thumb 50 pixels from the
  // left.
  long long span = std::max(1LL, static_cast<long long>(maximum) - minimum);
  long long reached = std::clamp<long long>(static_cast<long long>(value) - minimum, 0, span);
  if (horizontal) {
    int travel = std::max(0, RectWidth(rc) - thumb.cx);
    int left = rc.left + static_cast<int>(travel * reached / span);
    int top = rc.top + (RectHeight(rc) - thumb.cy) / 2;
    return RECT{left, top, left + thumb.cx, top + thumb.cy};
  }
  int travel = std::max(0, RectHeight(rc) - thumb.cy);
  // Vertically the thumb rises from the bottom as the value grows.
  int top = rc.bottom - thumb.cy - static_cast<int>(travel * reached / span);
  int left = rc.left + (RectWidth(rc) - thumb.cx) / 2;
  return RECT{left, top, left + thumb.cx, top + thumb.cy};
}

int SliderValueFromPoint(const RECT& rc, SIZE thumb, POINT pt, int minimum, int maximum, bool horizontal) {
  if (maximum <= minimum) return minimum;
  long long span = static_cast<long long>(maximum) - minimum;
  int travel = horizontal ? RectWidth(rc) - thumb.cx : RectHeight(rc) - thumb.cy;
  if (travel <= 0) return minimum;
  int offset = horizontal ? pt.x - rc.left - thumb.cx / 2 : rc.bottom - pt.y - thumb.cy / 2;
  offset = std::clamp(offset, 0, travel);
  // Measures from the thumb's centre and rounds to the nearest value: with 100 pixels of travel, a
  // span of 200 and an offset of 33, (6600 + 50) / 100 gives minimum + 66.
  return static_cast<int>(minimum + (span * offset + travel / 2) / travel);
}

}  // namespace dui

CSliderUI::CSliderUI() { m_uTextStyle = DT_SINGLELINE | DT_CENTER; }

const char16_t* CSliderUI::GetClass() const { return u"SliderUI"; }

void* CSliderUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Slider")) return this;
  return CProgressUI::GetInterface(name);
}

void CSliderUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  // Disabling drops the hot, pushed and captured states, ending any drag.
  if (!IsEnabled()) m_uButtonState = 0;
}

void CSliderUI::SetThumbSize(SIZE size) {
  m_szThumb = size;
  Invalidate();
}

RECT CSliderUI::GetThumbRect() const {
  return dui::SliderThumbRect(m_rcItem, m_szThumb, m_nValue, m_nMin, m_nMax, m_bHorizontal);
}

void CSliderUI::NotifyValueChanged() {
  if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
}

void CSliderUI::DoEvent(TEventUI& event) {
  // With mouse input off, mouse events go to the parent instead.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
    return;
  }
  auto valueAt = [&](POINT pt) {
    return dui::SliderValueFromPoint(m_rcItem, m_szThumb, pt, m_nMin, m_nMax, m_bHorizontal);
  };
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_CAPTURED | UISTATE_PUSHED;
        SetValue(valueAt(event.ptMouse));
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_uButtonState & UISTATE_CAPTURED) SetValue(valueAt(event.ptMouse));
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        m_uButtonState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        SetValue(valueAt(event.ptMouse));
        NotifyValueChanged();
      }
      return;
    case UIEVENT_SCROLLWHEEL:
      if (IsEnabled()) {
        // The wheel delta is the signed high word of wParam; each event moves one step whatever
        // its size, and SetValue clamps the result.
        int delta = static_cast<std::int16_t>((event.wParam >> 16) & 0xFFFF);
        SetValue(m_nValue + (delta > 0 ? m_nStep : -m_nStep));
        NotifyValueChanged();
      }
      return;
    case UIEVENT_MOUSEENTER:
      m_uButtonState |= UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default: CProgressUI::DoEvent(event);
  }
}

void CSliderUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  CString v(value != nullptr ? value : u"");
  if (n == u"thumbimage") {
    SetThumbImage(v);
  } else if (n == u"thumbhotimage") {
    SetThumbHotImage(v);
  } else if (n == u"thumbpushedimage") {
    SetThumbPushedImage(v);
  } else if (n == u"thumbsize") {
    RECT rc = dui::ParseRectText(v);
    SetThumbSize(SIZE{rc.left, rc.top});
  } else if (n == u"step") {
    SetChangeStep(dui::ParseRectText(v).left);
  } else {
    CProgressUI::SetAttribute(name, value);
  }
}

void CSliderUI::PaintStatusImage(HDC hDC) {
  CProgressUI::PaintStatusImage(hDC);
  RECT thumb = GetThumbRect();
  const CString* image = &m_sThumbImage;
  // Pushed wins over hot, and a state without its own image uses the normal one.
  if ((m_uButtonState & UISTATE_PUSHED) && !m_sThumbPushedImage.IsEmpty()) {
    image = &m_sThumbPushedImage;
  } else if ((m_uButtonState & UISTATE_HOT) && !m_sThumbHotImage.IsEmpty()) {
    image = &m_sThumbHotImage;
  }
  if (image->IsEmpty()) return;
  RECT paint;
  // Nothing is drawn when the thumb lies outside the paint rectangle.
  if (!IntersectRect(&paint, thumb, m_rcPaint)) return;
  CRenderEngine::DrawImageString(hDC, thumb, m_rcPaint, *image);
}
