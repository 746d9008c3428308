/*
 * Holds one text with its font index, colours, padding and DrawText style bits, sets them from
 * layout attributes, and paints the text inside the padded item rectangle. Subclasses reuse
 * DrawLabelText with their own text, such as password bullets, and override CurrentTextColor to
 * add their own states.
 */
#include "dui/controls/CLabelUI.h"

#include <QFontMetrics>

#include "dui/render/ImageAttribute.h"
#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"

CLabelUI::CLabelUI() : m_uTextStyle(DT_VCENTER | DT_SINGLELINE) {}

const char16_t* CLabelUI::GetClass() const { return u"LabelUI"; }

void* CLabelUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Label")) return this;
  return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(UINT style) {
  m_uTextStyle = style;
  Invalidate();
}

void CLabelUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

void CLabelUI::SetFont(int index) {
  m_iFont = index;
  Invalidate();
}

void CLabelUI::SetTextPadding(RECT padding) {
  m_rcTextPadding = padding;
  Invalidate();
}

SIZE CLabelUI::EstimateSize(SIZE available) {
  // A fixed height, or no manager to measure the font with, leaves sizing to the base. Otherwise
  // the label keeps its fixed width and asks for the font height plus 4, so a 16-pixel font gives
  // 20.
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(available);
  return SIZE{m_cxyFixed.cx, QFontMetrics(m_pManager->GetFont(m_iFont)).height() + 4};
}

void CLabelUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  CString v(value != nullptr ? value : u"");
  if (n == u"align") {
    // The horizontal bits are cleared first; any value other than center or right sets none, which
    // is DrawText's left alignment.
    m_uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
    if (v == u"center") m_uTextStyle |= DT_CENTER;
    if (v == u"right") m_uTextStyle |= DT_RIGHT;
  } else if (n == u"valign") {
    m_uTextStyle &= ~(DT_TOP | DT_VCENTER | DT_BOTTOM);
    // Both vcenter and center give vertical centring; any other value, such as top, sets no bit
    // and the text is drawn at the top.
    if (v == u"vcenter" || v == u"center") m_uTextStyle |= DT_VCENTER;
    if (v == u"bottom") m_uTextStyle |= DT_BOTTOM;
  } else if (n == u"endellipsis") {
    m_uTextStyle = ParseBoolText(value) ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS);
  } else if (n == u"wordbreak") {
    // Word breaking and single line are kept exclusive: turning one on turns the other off.
    m_uTextStyle = ParseBoolText(value) ? ((m_uTextStyle | DT_WORDBREAK) & ~DT_SINGLELINE)
                                        : ((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE);
  } else if (n == u"font") {
    // The font index is the first number of the value, parsed as a rectangle text.
    SetFont(dui::ParseRectText(v).left);
  } else if (n == u"textcolor") {
    SetTextColor(ParseColorText(value));
  } else if (n == u"disabledtextcolor") {
    SetDisabledTextColor(ParseColorText(value));
  } else if (n == u"textpadding") {
    SetTextPadding(dui::ParseRectText(v));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

DWORD CLabelUI::CurrentTextColor() const {
  if (!IsEnabled()) {
    // Disabled text uses its own colour when set, then the manager's default, then a fixed grey
    // when there is no manager. Enabled text returns m_dwTextColor as it is, even when it is 0.
    if (m_dwDisabledTextColor != 0) return m_dwDisabledTextColor;
    return m_pManager != nullptr ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA;
  }
  return m_dwTextColor;
}

void CLabelUI::DrawLabelText(HDC hDC, const CString& text, DWORD color) {
  // Without a manager there is no font, and nothing is drawn.
  if (m_pManager == nullptr) return;
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.top += m_rcTextPadding.top;
  rc.right -= m_rcTextPadding.right;
  rc.bottom -= m_rcTextPadding.bottom;
  CRenderEngine::DrawText(hDC, m_pManager->GetFont(m_iFont), rc, text, color, m_uTextStyle,
                          m_pManager->GetDefaultFontColor());
}

void CLabelUI::PaintText(HDC hDC) { DrawLabelText(hDC, m_sText, CurrentTextColor()); }
