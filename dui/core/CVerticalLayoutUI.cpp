/*
 * Lays a vertical container's children out in a column. The base SetPos stores the new rectangle
 * first, then the inner rectangle's size feeds LayoutItems, and dui::LayoutVertical's rectangles
 * go to ApplyLayout together with those items.
 */
#include "dui/core/CVerticalLayoutUI.h"

const char16_t* CVerticalLayoutUI::GetClass() const { return u"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"VerticalLayout")) return this;
  return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  RECT inner = InnerRect();
  auto items = LayoutItems(SIZE{RectWidth(inner), RectHeight(inner)});
  ApplyLayout(dui::LayoutVertical(inner, m_iChildPadding, items), items);
}
