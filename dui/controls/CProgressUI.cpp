/*
 * Computes and paints the filled part of a bar. ProgressFillRect turns the value, range and
 * direction into a rectangle, and PaintStatusImage fills it with the fore colour and then draws
 * the fore image clipped to it. Each setter stores its value and invalidates, and SetAttribute
 * routes markup names to them, passing unknown names to the label.
 */
#include "dui/controls/CProgressUI.h"

#include <QPainter>

#include <algorithm>

#include "dui/render/ImageAttribute.h"
#include "dui/render/RenderEngine.h"

namespace dui {

RECT ProgressFillRect(const RECT& rc, int value, int minimum, int maximum, bool horizontal) {
  if (maximum <= minimum) return RECT{rc.left, rc.top, rc.left, rc.top};
  // Widening to long long keeps maximum - minimum from overflowing int. Example: rc 200 wide,
  // range 0..100 and value 25 give reached 25 and a fill 200*25/100 = 50 wide; value 150 clamps to
  // 100 and fills all 200.
  long long span = static_cast<long long>(maximum) - minimum;
  long long reached = std::clamp<long long>(static_cast<long long>(value) - minimum, 0, span);
  if (horizontal) {
    int width = static_cast<int>(RectWidth(rc) * reached / span);
    return RECT{rc.left, rc.top, rc.left + width, rc.bottom};
  }
  int height = static_cast<int>(RectHeight(rc) * reached / span);
  // Vertically the fill grows up from the bottom edge.
  return RECT{rc.left, rc.bottom - height, rc.right, rc.bottom};
}

}  // namespace dui

CProgressUI::CProgressUI() {
  m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  SetFixedHeight(12);
}

const char16_t* CProgressUI::GetClass() const { return u"ProgressUI"; }

void* CProgressUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Progress")) return this;
  return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) {
  m_bHorizontal = horizontal;
  Invalidate();
}

void CProgressUI::SetMinValue(int minimum) {
  m_nMin = minimum;
  Invalidate();
}

void CProgressUI::SetMaxValue(int maximum) {
  m_nMax = maximum;
  Invalidate();
}

void CProgressUI::SetValue(int value) {
  // Clamps into the range whichever of min and max is larger; later changes to min or max leave
  // the stored value as it is, and only the paint step clamps it again.
  m_nValue = std::clamp(value, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax));
  Invalidate();
}

void CProgressUI::SetForeImage(const CString& image) {
  m_sForeImage = image;
  Invalidate();
}

void CProgressUI::SetForeColor(DWORD color) {
  m_dwForeColor = color;
  Invalidate();
}

void CProgressUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  CString v(value != nullptr ? value : u"");
  if (n == u"foreimage") {
    SetForeImage(v);
  } else if (n == u"forecolor") {
    SetForeColor(ParseColorText(value));
  } else if (n == u"hor") {
    SetHorizontal(ParseBoolText(value));
  } else if (n == u"min") {
    SetMinValue(dui::ParseRectText(v).left);
  } else if (n == u"max") {
    SetMaxValue(dui::ParseRectText(v).left);
  } else if (n == u"value") {
    SetValue(dui::ParseRectText(v).left);
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

void CProgressUI::PaintStatusImage(HDC hDC) {
  RECT fill = dui::ProgressFillRect(m_rcItem, m_nValue, m_nMin, m_nMax, m_bHorizontal);
  // Nothing is drawn at the minimum or with an empty range.
  if (IsRectEmpty(fill)) return;
  CRenderEngine::DrawColor(hDC, fill, m_dwForeColor);
  if (m_sForeImage.IsEmpty()) return;
  hDC->save();
  hDC->setClipRect(QRect(fill.left, fill.top, RectWidth(fill), RectHeight(fill)), Qt::IntersectClip);
  DrawImage(hDC, m_sForeImage);
  hDC->restore();
}
