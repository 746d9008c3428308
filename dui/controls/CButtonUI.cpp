/*
 * Turns mouse and key events into the button's state bits and a click notification, and picks the
 * image, text colour and background for those bits when painting. DoEvent sets the hot bit on
 * enter and the pushed and captured bits on a press. While captured, it keeps the pushed bit in
 * step with whether the pointer is over the control; release clears both and activates only if the
 * pointer is still inside. The paint methods read the same state field, so a state change needs
 * only an Invalidate to show, and disabling clears the whole field.
 */
#include "dui/controls/CButtonUI.h"

#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"
#include "platform/window/Messages.h"

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

const char16_t* CButtonUI::GetClass() const { return u"ButtonUI"; }

void* CButtonUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Button")) return this;
  return CLabelUI::GetInterface(name);
}

// The base Activate decides whether anything happens; when it returns false no click is sent, and
// callers such as COptionUI do nothing either.
bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

void CButtonUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  // Hot, pushed and captured are dropped together, so a button disabled in the middle of a press
  // neither draws pushed nor clicks on the release.
  if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
  // With mouse input off, events strictly between the two range markers go to the parent, so a
  // container behind the button still receives them.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_KEYDOWN:
      if (event.wParam == VK_SPACE || event.wParam == VK_RETURN) Activate();
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      // This applies only while captured, so a press that began elsewhere never makes this button
      // pushed when the pointer passes over it; it repaints only when the pushed bit flips.
      if (m_uButtonState & UISTATE_CAPTURED) {
        UINT before = m_uButtonState;
        if (PtInRect(m_rcItem, event.ptMouse)) {
          m_uButtonState |= UISTATE_PUSHED;
        } else {
          m_uButtonState &= ~UISTATE_PUSHED;
        }
        if (before != m_uButtonState) Invalidate();
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        // A release outside the control after a captured press only clears the state, which
        // cancels the click.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
        // The click may close the window or run a modal loop: nothing of
        // this control is touched after it.
        if (PtInRect(m_rcItem, event.ptMouse)) Activate();
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
      }
      return;
    default: CLabelUI::DoEvent(event);
  }
}

void CButtonUI::SetImage(CString& slot, const CString& image) {
  slot = image;
  Invalidate();
}

void CButtonUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  CString v(value != nullptr ? value : u"");
  if (n == u"normalimage") {
    SetNormalImage(v);
  } else if (n == u"hotimage") {
    SetHotImage(v);
  } else if (n == u"pushedimage") {
    SetPushedImage(v);
  } else if (n == u"focusedimage") {
    SetFocusedImage(v);
  } else if (n == u"disabledimage") {
    SetDisabledImage(v);
  } else if (n == u"hottextcolor") {
    SetHotTextColor(ParseColorText(value));
  } else if (n == u"pushedtextcolor") {
    SetPushedTextColor(ParseColorText(value));
  } else if (n == u"focusedtextcolor") {
    SetFocusedTextColor(ParseColorText(value));
  } else if (n == u"hotbkcolor") {
    SetHotBkColor(ParseColorText(value));
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

DWORD CButtonUI::CurrentTextColor() const {
  if (!IsEnabled()) return CLabelUI::CurrentTextColor();
  // A colour of 0 counts as unset and falls through, with pushed before hot and hot before focus.
  // For example, a button that is pushed and hot with no pushed colour set gets the hot colour.
  if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor != 0) return m_dwPushedTextColor;
  if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor != 0) return m_dwHotTextColor;
  if (IsFocused() && m_dwFocusedTextColor != 0) return m_dwFocusedTextColor;
  return m_dwTextColor;
}

void CButtonUI::PaintBkColor(HDC hDC) {
  // A hot background colour of 0 counts as unset, and the label's background is painted instead.
  if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor != 0) {
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwHotBkColor);
    return;
  }
  CLabelUI::PaintBkColor(hDC);
}

bool CButtonUI::DrawFirstImage(HDC hDC, std::initializer_list<const CString*> images) {
  for (const CString* image : images) {
    if (!image->IsEmpty() && DrawImage(hDC, *image)) return true;
  }
  return false;
}

// Each state tries its own image first and then falls back. For example, a pushed button with no
// pushed image draws the hot image, and if that is empty or fails to draw, the normal one.
void CButtonUI::PaintStatusImage(HDC hDC) {
  if (!IsEnabled()) {
    DrawFirstImage(hDC, {&m_sDisabledImage, &m_sNormalImage});
  } else if (m_uButtonState & UISTATE_PUSHED) {
    DrawFirstImage(hDC, {&m_sPushedImage, &m_sHotImage, &m_sNormalImage});
  } else if (m_uButtonState & UISTATE_HOT) {
    DrawFirstImage(hDC, {&m_sHotImage, &m_sNormalImage});
  } else if (IsFocused()) {
    DrawFirstImage(hDC, {&m_sFocusedImage, &m_sNormalImage});
  } else {
    DrawFirstImage(hDC, {&m_sNormalImage});
  }
}
