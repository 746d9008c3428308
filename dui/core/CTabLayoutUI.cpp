/*
 * Shows one child at a time: m_iCurSel indexes the shown child, every other child is hidden
 * through SetVisible, and LayoutTab places children from that index. Adding and removing keep the
 * index pointing at the same child. SelectItem swaps visibility and sends a tab-select notice with
 * the new and old index.
 */
#include "dui/core/CTabLayoutUI.h"

#include "dui/render/ImageAttribute.h"
#include "dui/window/CPaintManagerUI.h"

const char16_t* CTabLayoutUI::GetClass() const { return u"TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"TabLayout")) return this;
  return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // The first visible child added while nothing is selected becomes selected, and later ones are
  // hidden. Adding at or before the selection shifts it: with 1 selected, adding at 0 makes it 2.
  if (m_iCurSel == -1 && control->IsVisible()) {
    m_iCurSel = GetItemIndex(control);
  } else if (index <= m_iCurSel) {
    ++m_iCurSel;
    control->SetVisible(false);
  } else {
    control->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  if (index < 0 || !CContainerUI::Remove(control, doNotDestroy)) return false;
  // Removing the selected child falls back to the first remaining one; removing a child before it
  // shifts the index down.
  if (index == m_iCurSel) {
    m_iCurSel = -1;
    if (GetCount() > 0) SelectItem(0);
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index) {
  if (index < 0 || index >= GetCount()) return false;
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  m_iCurSel = index;
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
  NeedParentUpdate();
  if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, m_iCurSel, old);
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }

void CTabLayoutUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  RECT inner = InnerRect();
  auto items = LayoutItems(SIZE{RectWidth(inner), RectHeight(inner)});
  ApplyLayout(dui::LayoutTab(inner, m_iCurSel, items), items);
}

void CTabLayoutUI::SetAttribute(const char16_t* name, const char16_t* value) {
  if (CString(name) == u"selectedid") {
    SelectItem(dui::ParseRectText(CString(value)).left);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}
