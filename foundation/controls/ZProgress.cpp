/*
 * Sizes a floating bar inside a horizontal layout from a value and a maximum. SetValue moves only
 * the bar's right edge, and SetMaximum asks for a new layout. SetPos lays out the background, then
 * spans the bar over the full height from the left edge to the computed right edge.
 */
#include "foundation/controls/ZProgress.h"

#include <algorithm>

int ZProgressBarRight(int left, int width, unsigned value, unsigned maximum) {
  if (maximum == 0 || width <= 0) return left;
  // The product is taken in 64 bits so width × value cannot overflow; left 10, width 200, value
  // 2500 and maximum 10000 give 10 + 500000 / 10000 = 60.
  unsigned long long reached = static_cast<unsigned long long>(static_cast<unsigned>(width)) * std::min(value, maximum);
  return left + static_cast<int>(reached / maximum);
}

ZProgress::ZProgress() : m_pBackground(new CControlUI), m_pBar(new CControlUI) {
  Add(m_pBackground);
  m_pBar->SetFloat(true);
  m_pBar->SetBkColor(0xFF00FF00);
  m_pBar->SetFixedWidth(1);
  Add(m_pBar);
}

const char16_t* ZProgress::GetClass() const { return u"ZProgress"; }

void* ZProgress::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"ZProgress")) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void ZProgress::SetValue(unsigned value) {
  if (value == m_uValue) return;
  m_uValue = std::min(value, m_uMaximum);
  RECT bar = m_pBar->GetPos();
  bar.right = ZProgressBarRight(bar.left, GetWidth(), m_uValue, m_uMaximum);
  m_pBar->SetPos(bar);
}

void ZProgress::SetMaximum(unsigned maximum) {
  if (maximum == 0 || maximum == m_uMaximum) return;
  m_uMaximum = maximum;
  m_uValue = std::min(m_uValue, m_uMaximum);
  NeedUpdate();
}

void ZProgress::SetPos(RECT rc, bool needInvalidate) {
  CHorizontalLayoutUI::SetPos(rc, needInvalidate);
  m_uValue = std::min(m_uValue, m_uMaximum);
  m_pBar->SetPos(RECT{rc.left, rc.top, ZProgressBarRight(rc.left, RectWidth(rc), m_uValue, m_uMaximum), rc.bottom},
                 false);
}
