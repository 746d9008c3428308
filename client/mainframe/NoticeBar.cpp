/*
 * Builds the notice bar's controls and drives its colour and text from a per-tick counter.
 */
#include "client/mainframe/NoticeBar.h"

#include "dui/UIlib.h"
#include "foundation/controls/ZBoxes.h"

namespace {

// The number of ticks a notice stays up. It ends on the sixth empty tick after the notice.
constexpr int kNoticeTicks = 6;

}  // namespace

ZVerticalBox* NoticeBar::Create() {
  m_bar = new ZVerticalBox;
  m_bar->SetFixedHeight(30);
  m_bar->SetBkColor(0xFFFFFFFF);
  m_label = new CLabelUI;
  m_label->SetFont(2);
  m_label->SetTextColor(0xFF000000);
  m_label->SetTextStyle(DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  m_bar->Add(m_label);
  return m_bar;
}

void NoticeBar::Hide() {
  if (m_bar != nullptr) m_bar->SetVisible(false);
}

void NoticeBar::Tick(const CString& notice) {
  // Does nothing before Create has built the controls.
  if (m_bar == nullptr || m_label == nullptr) return;
  if (!notice.IsEmpty()) {
    m_bar->SetBkColor(0xFFFF0000);
    m_label->SetText(notice);
    // A new notice always restarts the count, even while an older one is still showing.
    m_counter = 1;
  } else if (m_counter > 0) {
    // Counter 0 means idle. After a notice it runs 1 to 6 over the empty ticks; at 6 the bar goes
    // white and the counter is set to -1, which the increment below turns back to 0.
    if (m_counter == kNoticeTicks) {
      m_bar->SetBkColor(0xFFFFFFFF);
      m_label->SetText(CString());
      m_counter = -1;
    }
    ++m_counter;
  }
}
