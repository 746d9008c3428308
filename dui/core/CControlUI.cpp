/*
 * Implements the base control's behaviour: attribute text parsed into setters, geometry with
 * change requests, visibility and focus, hit testing and painting. Setters raise two kinds of
 * request. Invalidate repaints only the part of this control that can show. NeedParentUpdate marks
 * the parent for relayout, since a size or visibility change moves siblings too. Painting runs
 * background colour, background image, status image, text and border, each over the last, inside a
 * rounded clip when a border round is set.
 */
#include "dui/core/CControlUI.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dui/render/ImageAttribute.h"
#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"

// Leading '#' and spaces, then one "0x" prefix, are stripped and the rest is read as hex:
// "#FF102030" gives 0xFF102030. Text that strtoul cannot read gives 0.
DWORD ParseColorText(const char16_t* value) {
  if (value == nullptr) return 0;
  std::u16string text(value);
  while (!text.empty() && (text.front() == u'#' || text.front() == u' ')) text.erase(0, 1);
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text.erase(0, 2);
  std::string narrow(text.begin(), text.end());
  return static_cast<DWORD>(std::strtoul(narrow.c_str(), nullptr, 16));
}

// Only "true" in any letter case counts; null, "1" or "yes" give false.
bool ParseBoolText(const char16_t* value) { return value != nullptr && CString(value).CompareNoCase(u"true") == 0; }

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  if (m_pManager != nullptr) m_pManager->ReapObjects(this);
}

const char16_t* CControlUI::GetClass() const { return u"ControlUI"; }

void* CControlUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Control")) return this;
  return nullptr;
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  m_pManager = manager;
  m_pParent = parent;
  // A control without a parent is not initialised here.
  if (init && m_pParent != nullptr) Init();
}

void CControlUI::SetText(const CString& text) {
  // Equal values return early with no repaint, as in the other background setters; the border
  // setters always repaint.
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
}

void CControlUI::SetBkColor(DWORD color) {
  if (m_dwBackColor == color) return;
  m_dwBackColor = color;
  Invalidate();
}

void CControlUI::SetBkColor2(DWORD color) {
  if (m_dwBackColor2 == color) return;
  m_dwBackColor2 = color;
  Invalidate();
}

void CControlUI::SetBkColor3(DWORD color) {
  if (m_dwBackColor3 == color) return;
  m_dwBackColor3 = color;
  Invalidate();
}

void CControlUI::SetBkImage(const CString& image) {
  if (m_sBkImage == image) return;
  m_sBkImage = image;
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD color) {
  m_dwBorderColor = color;
  Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD color) {
  m_dwFocusBorderColor = color;
  Invalidate();
}

void CControlUI::SetBorderSize(int size) {
  m_nBorderSize = size;
  Invalidate();
}

void CControlUI::SetBorderRound(SIZE round) {
  m_cxyBorderRound = round;
  Invalidate();
}

void CControlUI::SetPos(RECT rc, bool needInvalidate) {
  // An inverted rectangle collapses to zero size: left 10 and right 5 become left 10 and right 10.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  RECT old = m_rcItem;
  m_rcItem = rc;
  m_bUpdateNeeded = false;
  if (needInvalidate && m_pManager != nullptr) {
    // Both the old and the new area are repainted, so nothing is left behind where the control
    // was.
    m_pManager->Invalidate(old);
    m_pManager->Invalidate(m_rcItem);
  }
}

void CControlUI::SetPadding(RECT padding) {
  m_rcPadding = padding;
  NeedParentUpdate();
}

void CControlUI::SetFixedXY(SIZE xy) {
  m_cXY = xy;
  // Other controls store the position without relayout; SetFloat asks for one if they float later.
  if (!m_bFloat) return;
  NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx) {
  // Negative sizes are ignored, here and in the min and max setters below.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  bool wasVisible = IsVisible();
  m_bVisible = visible;
  if (m_bFocused && !visible) m_bFocused = false;
  if (!visible && m_pManager != nullptr && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  // Relayout happens only when the combined visibility changes: toggling the own flag of an
  // intern-hidden control changes nothing on screen.
  if (IsVisible() != wasVisible) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool visible) {
  // Unlike SetVisible, this asks for no relayout and does no equality check; focus is still
  // dropped when hiding.
  m_bInternVisible = visible;
  if (!visible && m_pManager != nullptr && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enable) {
  if (m_bEnabled == enable) return;
  m_bEnabled = enable;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager != nullptr) m_pManager->SetFocus(this);
}

void CControlUI::SetFloat(bool isFloat) {
  if (m_bFloat == isFloat) return;
  m_bFloat = isFloat;
  NeedParentUpdate();
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, void* data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((flags & UIFIND_HITTEST) != 0) {
    // Hit tests read data as a POINT; a disabled mouse, null data or a point outside excludes this
    // control.
    if (!m_bMouseEnabled || data == nullptr || !PtInRect(m_rcItem, *static_cast<POINT*>(data))) return nullptr;
  }
  return proc(this, data);
}

void CControlUI::Invalidate() {
  if (!IsVisible() || m_pManager == nullptr) return;
  RECT invalid = m_rcItem;
  // Only the part inside every ancestor can show.
  for (CControlUI* parent = m_pParent; parent != nullptr; parent = parent->GetParent()) {
    // Trimmed by each ancestor's rectangle in turn; if any leaves nothing, no repaint is asked
    // for.
    if (!IntersectRect(&invalid, invalid, parent->GetPos())) return;
  }
  m_pManager->Invalidate(invalid);
}

void CControlUI::NeedUpdate() {
  // Hidden controls ask for no relayout; SetVisible asks the parent when they are shown.
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  // The parent is laid out again because this control's size or place affects its siblings; a root
  // lays itself out.
  if (m_pParent != nullptr) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  // Told even when the NeedUpdate above returned early for a hidden control.
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::Init() { DoInit(); }

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    // Focus changes repaint so PaintBorder can switch to the focus colour.
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      return;
    default: break;
  }
  // Event types not handled here bubble up to the parent.
  if (m_pParent != nullptr) m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  CString v(value != nullptr ? value : u"");
  if (n == u"pos") {
    // A rectangle of left 10, top 20, right 110, bottom 60 gives width 100, height 40 and position
    // (10,20); a right below left gives a negative width, which SetFixedWidth ignores.
    RECT rc = dui::ParseRectText(v);
    SetFixedWidth(rc.right - rc.left);
    SetFixedHeight(rc.bottom - rc.top);
    SetFixedXY(SIZE{rc.left, rc.top});
  } else if (n == u"padding") {
    SetPadding(dui::ParseRectText(v));
  } else if (n == u"bkcolor") {
    SetBkColor(ParseColorText(value));
  } else if (n == u"bkcolor2") {
    SetBkColor2(ParseColorText(value));
  } else if (n == u"bkcolor3") {
    SetBkColor3(ParseColorText(value));
  } else if (n == u"bordercolor") {
    SetBorderColor(ParseColorText(value));
  } else if (n == u"focusbordercolor") {
    SetFocusBorderColor(ParseColorText(value));
  } else if (n == u"bordersize") {
    // Single-number attributes such as this one use the left field of the parsed rectangle.
    SetBorderSize(dui::ParseRectText(v).left);
  } else if (n == u"borderround") {
    RECT rc = dui::ParseRectText(v);
    SetBorderRound(SIZE{rc.left, rc.top});
  } else if (n == u"bkimage") {
    SetBkImage(v);
  } else if (n == u"width") {
    SetFixedWidth(dui::ParseRectText(v).left);
  } else if (n == u"height") {
    SetFixedHeight(dui::ParseRectText(v).left);
  } else if (n == u"minwidth") {
    SetMinWidth(dui::ParseRectText(v).left);
  } else if (n == u"minheight") {
    SetMinHeight(dui::ParseRectText(v).left);
  } else if (n == u"maxwidth") {
    SetMaxWidth(dui::ParseRectText(v).left);
  } else if (n == u"maxheight") {
    SetMaxHeight(dui::ParseRectText(v).left);
  } else if (n == u"name") {
    SetName(v);
  } else if (n == u"text") {
    SetText(v);
  } else if (n == u"tooltip") {
    SetToolTip(v);
  } else if (n == u"userdata") {
    SetUserData(v);
  } else if (n == u"enabled") {
    SetEnabled(ParseBoolText(value));
  } else if (n == u"mouse") {
    SetMouseEnabled(ParseBoolText(value));
  } else if (n == u"visible") {
    SetVisible(ParseBoolText(value));
  } else if (n == u"float") {
    // Unknown names are ignored.
    SetFloat(ParseBoolText(value));
  }
}

// The available size is not used: the base control wants just its fixed size.
SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // m_rcPaint keeps the painted part for DrawImage, which runs later in this call.
  if (!IntersectRect(&m_rcPaint, rcPaint, m_rcItem)) return;
  hDC->save();
  if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
    // Rounded controls paint only inside their rounded outline.
    QPainterPath outline;
    // Border round holds the full corner size, halved here into radii: a round of 8 gives corners
    // of radius 4.
    outline.addRoundedRect(QRectF(m_rcItem.left, m_rcItem.top, GetWidth(), GetHeight()), m_cxyBorderRound.cx / 2.0,
                           m_cxyBorderRound.cy / 2.0);
    hDC->setRenderHint(QPainter::Antialiasing, true);
    hDC->setClipPath(outline, Qt::IntersectClip);
  }
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  PaintBorder(hDC);
  hDC->restore();
}

void CControlUI::PaintBkColor(HDC hDC) {
  for (const auto& band : dui::BackgroundBands(m_rcItem, m_dwBackColor, m_dwBackColor2, m_dwBackColor3)) {
    CRenderEngine::DrawGradient(hDC, band.rect, band.from, band.to);
  }
}

void CControlUI::PaintBkImage(HDC hDC) {
  if (!m_sBkImage.IsEmpty()) DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
  // A zero focus colour keeps the plain border colour while focused.
  DWORD color = (m_bFocused && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
  CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, color, m_cxyBorderRound);
}

bool CControlUI::DrawImage(HDC hDC, const CString& image) {
  // Valid only during DoPaint, which sets m_rcPaint.
  return CRenderEngine::DrawImageString(hDC, m_rcItem, m_rcPaint, image);
}
