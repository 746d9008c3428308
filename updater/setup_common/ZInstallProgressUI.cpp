/*
 * A progress bar built as a row of a fill part, a point part and, optionally, a remainder part of
 * fixed width.
 */
#include "updater/setup_common/ZInstallProgressUI.h"

ZInstallProgressUI::ZInstallProgressUI(int remainderWidth)
    : m_pFill(new CControlUI), m_pPoint(new CControlUI), m_pRemainder(nullptr) {
  Add(m_pFill);
  Add(m_pPoint);
  // With kNoRemainder no remainder part is made and m_pRemainder stays null.
  if (remainderWidth == kNoRemainder) return;
  m_pRemainder = new CControlUI;
  m_pRemainder->SetFixedWidth(remainderWidth);
  Add(m_pRemainder);
}

void ZInstallProgressUI::SetFillWidth(int width) {
  m_pFill->SetFixedWidth(width);
  NeedUpdate();
}
