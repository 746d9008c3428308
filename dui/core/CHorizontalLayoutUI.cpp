/*
 * Lays children out in a row. CControlUI::SetPos stores the new rectangle, then the inner area and
 * child padding go to dui::LayoutHorizontal, and ApplyLayout applies the rectangles it returns.
 */
#include "dui/core/CHorizontalLayoutUI.h"

const char16_t* CHorizontalLayoutUI::GetClass() const { return u"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"HorizontalLayout")) return this;
  return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  RECT inner = InnerRect();
  auto items = LayoutItems(SIZE{RectWidth(inner), RectHeight(inner)});
  ApplyLayout(dui::LayoutHorizontal(inner, m_iChildPadding, items), items);
}
