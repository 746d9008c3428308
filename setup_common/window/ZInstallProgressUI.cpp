#include "setup_common/window/ZInstallProgressUI.h"

ZInstallProgressUI::ZInstallProgressUI(int remainderWidth)
    : m_pFill(new CControlUI), m_pPoint(new CControlUI), m_pRemainder(nullptr) {
  Add(m_pFill);
  Add(m_pPoint);
  SetFillWidth(0);
  if (remainderWidth == kNoRemainder) return;
  m_pRemainder = new CControlUI;
  m_pRemainder->SetFixedWidth(remainderWidth);
  Add(m_pRemainder);
}

void ZInstallProgressUI::SetFillWidth(int width) {
  // A layout takes a width of 0 as "what the others leave": without a
  // remainder that is the whole bar. An empty bar has no fill instead.
  m_pFill->SetFixedWidth(width);
  m_pFill->SetVisible(width > 0);
  NeedUpdate();
}
