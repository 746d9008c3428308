/*
 * A button that stays selected: Activate toggles it when it has no group and only selects it when
 * it has one. Selecting clears every other selected option of the same group found under the
 * manager's root, then sends selectchanged. Painting gives the selected state its own image, text
 * colour and background before falling back to the button's.
 */
#include "dui/controls/COptionUI.h"

#include <vector>

#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"

COptionUI::~COptionUI() = default;

const char16_t* COptionUI::GetClass() const { return u"OptionUI"; }

void* COptionUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Option")) return this;
  return CButtonUI::GetInterface(name);
}

bool COptionUI::Activate() {
  if (!CButtonUI::Activate()) return false;
  // Clicking an option that is already selected in a group leaves it selected, so a group cannot
  // be emptied by clicking.
  Selected(m_sGroupName.IsEmpty() ? !m_bSelected : true);
  return true;
}

void COptionUI::UnselectOthersOfGroup() {
  if (m_pManager == nullptr || m_pManager->GetRoot() == nullptr) return;
  std::vector<COptionUI*> options;
  // The callback always returns null, so the search never stops at a match and collects every
  // control that answers to Option.
  m_pManager->GetRoot()->FindControl(
      [](CControlUI* control, void* data) -> CControlUI* {
        if (auto* option = static_cast<COptionUI*>(control->GetInterface(u"Option"))) {
          static_cast<std::vector<COptionUI*>*>(data)->push_back(option);
        }
        return nullptr;
      },
      &options, UIFIND_ALL);
  // All options are collected first and changed afterwards, so each Selected call and its
  // notification run after the tree walk has finished.
  for (COptionUI* option : options) {
    if (option != this && option->GetGroup() == m_sGroupName && option->IsSelected()) option->Selected(false);
  }
}

void COptionUI::Selected(bool selected) {
  // A repeated value does nothing, which stops the group unselection from echoing back and sends
  // no second notification.
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  if (m_bSelected && !m_sGroupName.IsEmpty()) UnselectOthersOfGroup();
  Invalidate();
  if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
}

void COptionUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  CString v(value != nullptr ? value : u"");
  if (n == u"group") {
    SetGroup(v);
  } else if (n == u"selected") {
    // This goes through Selected, so it also unselects the rest of the group and notifies; that
    // happens only if the group attribute was set before it.
    Selected(ParseBoolText(value));
  } else if (n == u"selectedimage") {
    SetSelectedImage(v);
  } else if (n == u"selectedhotimage") {
    SetSelectedHotImage(v);
  } else if (n == u"selectedtextcolor") {
    SetSelectedTextColor(ParseColorText(value));
  } else if (n == u"selectedbkcolor") {
    SetSelectedBkColor(ParseColorText(value));
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

DWORD COptionUI::CurrentTextColor() const {
  if (m_bSelected && IsEnabled() && m_dwSelectedTextColor != 0) return m_dwSelectedTextColor;
  return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(HDC hDC) {
  if (m_bSelected && m_dwSelectedBkColor != 0) {
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwSelectedBkColor);
    return;
  }
  CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
  if (m_bSelected) {
    bool hot = (m_uButtonState & UISTATE_HOT) != 0;
    // A hot option tries the selected-hot image and then the selected image; when none draws, the
    // button's own state images are used.
    if (hot ? DrawFirstImage(hDC, {&m_sSelectedHotImage, &m_sSelectedImage})
            : DrawFirstImage(hDC, {&m_sSelectedImage})) {
      return;
    }
  }
  CButtonUI::PaintStatusImage(hDC);
}
