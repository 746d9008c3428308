/*
 * Computes fill widths and percentages from progress counts and builds the progress bar control
 * and the row around it. The constructor lays out the fill and point, and the remainder only when
 * one is asked for. SetSkinImages and MakeProgressRow then give the bar its pictures and its
 * padded row.
 */
#include "setup_common/window/ZInstallProgressUI.h"

// For example, done 50 of total 200 on a 400-wide bar gives 0.25 × 400 = 100, then capped at
// largestFill.
int SetupFillWidth(WPARAM done, LPARAM total, int barWidth, int largestFill) {
  const int width = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * barWidth);
  return width > largestFill ? largestFill : width;
}

// The product is taken in LPARAM width before dividing, so 1 of 3 gives 100 / 3 = 33, truncated.
int SetupPercent(WPARAM done, LPARAM total) { return static_cast<int>(static_cast<LPARAM>(done) * 100 / total); }

ZInstallProgressUI::ZInstallProgressUI(int remainderWidth)
    : m_pFill(new CControlUI), m_pPoint(new CControlUI), m_pRemainder(nullptr) {
  Add(m_pFill);
  Add(m_pPoint);
  // The bar starts empty with the fill hidden, before any remainder is appended after it.
  SetFillWidth(0);
  if (remainderWidth == kNoRemainder) return;
  m_pRemainder = new CControlUI;
  m_pRemainder->SetFixedWidth(remainderWidth);
  Add(m_pRemainder);
}

void ZInstallProgressUI::SetSkinImages() {
  SetBkImage(u"pgbk.png");
  m_pFill->SetBkImage(u"pgfog.png");
  m_pPoint->SetFixedWidth(5);
  m_pPoint->SetFixedHeight(5);
  m_pPoint->SetBkImage(u"point.png");
}

void ZInstallProgressUI::SetFillWidth(int width) {
  // A layout takes a width of 0 as "what the others leave": without a
  // remainder that is the whole bar. An empty bar has no fill instead.
  m_pFill->SetFixedWidth(width);
  m_pFill->SetVisible(width > 0);
  NeedUpdate();
}

ZHorizontalBox* MakeProgressRow(ZInstallProgressUI* bar, const char16_t* name, int sideSpace) {
  bar->SetName(name);
  bar->SetSkinImages();
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(5);
  // The same space is added on both sides, so the bar sits centred in the row.
  if (sideSpace > 0) AddHorizontalSpace(row, sideSpace);
  row->Add(bar);
  if (sideSpace > 0) AddHorizontalSpace(row, sideSpace);
  return row;
}
