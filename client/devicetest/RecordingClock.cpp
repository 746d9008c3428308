/*
 * Runs a recording's 10 ms UI clock. Start stores the end tick and the callbacks, clears the level
 * view and stamps the start tick. Each OnTimer then either ends the run or draws one level bar and
 * re-arms the timer. A bar's x is the elapsed share of the start-to-end span across the view's
 * width, and its height comes from LevelBarHeight.
 */
#include "client/devicetest/RecordingClock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "client/devicetest/DeviceTestControls.h"
#include "dui/UIlib.h"
#include "foundation/images/LevelLine.h"
#include "foundation/images/ZImgCtrlUI.h"
#include "platform/window/Messages.h"
#include "platform/window/Timer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

namespace {

// The height of one level bar: h × ((ln L − 2) / ln 10000)², at least 2,
// with L = |level − 100| between 1 and 10000 (a level of exactly 100 would
// take the logarithm of 0).
int LevelBarHeight(int level, int height) {
  double magnitude = std::clamp(std::abs(level - 100), 1, 10000);
  double ratio = (std::log(magnitude) - 2.0) / std::log(10000.0);
  // Worked: level 200 gives L = 100 and (4.605 − 2) / 9.210 ≈ 0.283, which squares to ≈ 0.080, so
  // a 50-pixel view gets a 4-pixel bar.
  int bar = static_cast<int>(height * ratio * ratio);
  return std::max(bar, 2);
}

}  // namespace

RecordingClock::RecordingClock(CPaintManagerUI& manager, const DeviceTestControls& rows)
    : m_manager(manager), m_rows(rows) {
  m_timer.sink = this;
}

RecordingClock::~RecordingClock() { ZTimer::StopAndClear(m_timer); }

void RecordingClock::Start(DWORD end, Recording recording, std::function<void()> ended) {
  m_end = end;
  m_recording = std::move(recording);
  m_ended = std::move(ended);
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  m_manager.Invalidate(RECT{0, height - 100, width, height});
  ::PostMessage(m_manager.GetPaintWindow(), WM_SETFOCUS, 0, 0);
  if (m_rows.levelView != nullptr) ClearLevelLines(m_rows.levelView);
  m_start = GetTickCount();
  ZTimer::Start(m_timer, kTickMs);
}

void RecordingClock::Stop() {
  ZTimer::Stop(m_timer);
  m_start = 0;
  m_ended = nullptr;
}

void RecordingClock::Close() { ZTimer::StopAndClear(m_timer); }

void RecordingClock::OnTimer(UINT timerId, DWORD) {
  if (timerId == 0 || timerId != m_timer.id) return;
  DWORD now = GetTickCount();
  if (m_start == 0) m_start = now;
  const bool failed = m_recording.failed && m_recording.failed();
  // Compared through the signed difference: the tick count wraps.
  if (failed || static_cast<std::int32_t>(now - m_end) > 0) {
    ZTimer::Stop(m_timer);
    m_start = 0;
    // m_ended is emptied before the call, so the callback runs at most once and can call Start to
    // set a new one without it being wiped afterwards.
    if (std::function<void()> ended = std::exchange(m_ended, nullptr)) ended();
    return;
  }
  DrawLevel(now);
  ZTimer::Start(m_timer, kTickMs);
}

void RecordingClock::DrawLevel(DWORD now) {
  if (m_rows.levelView == nullptr || m_end == m_start || !m_recording.level) return;
  int width = m_rows.levelView->GetWidth();
  int height = m_rows.levelView->GetHeight();
  // Computed in 64 bits so that elapsed × width cannot overflow; a 5000 ms span with 2500 ms
  // elapsed in a 400-pixel view gives x = 200.
  int x = static_cast<int>(static_cast<std::int64_t>(now - m_start) * width / (m_end - m_start));
  DrawLevelLine(m_rows.levelView, x, LevelBarHeight(m_recording.level(), height));
}
