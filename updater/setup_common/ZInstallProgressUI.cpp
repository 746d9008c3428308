#include "updater/setup_common/ZInstallProgressUI.h"

ZInstallProgressUI::ZInstallProgressUI(int remainderWidth)
    : m_pFill(new CControlUI), m_pPoint(new CControlUI), m_pRemainder(new CControlUI) {
  Add(m_pFill);
  Add(m_pPoint);
  m_pRemainder->SetFixedWidth(remainderWidth);
  Add(m_pRemainder);
}

void ZInstallProgressUI::SetFillWidth(int width) {
  m_pFill->SetFixedWidth(width);
  NeedUpdate();
}
