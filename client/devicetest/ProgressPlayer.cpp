/*
 * Plays through the one audio player and drives the named progress bar with a 10 ms timer that the
 * tick itself starts again. Each tick reads the position and sets the bar to its percentage. At
 * the end the tick fills the bar, stops the timer and runs the ended callback once.
 */
#include "client/devicetest/ProgressPlayer.h"

#include <utility>

#include "client/devicetest/DeviceTestControls.h"
#include "dui/UIlib.h"
#include "foundation/controls/ZProgress.h"

ProgressPlayer::ProgressPlayer(CPaintManagerUI& manager) : m_manager(manager) {
  m_timer.sink = this;
  m_player.SetEnabled(1);
}

ProgressPlayer::~ProgressPlayer() { ZTimer::StopAndClear(m_timer); }

void ProgressPlayer::Play(const CString& path, bool loop, std::function<void()> ended) {
  m_player.Close();
  m_player.Open(path);
  m_player.Play(loop);
  m_length = m_player.GetLength();
  m_ended = std::move(ended);
  ZTimer::Start(m_timer, kTickMs);
}

void ProgressPlayer::Stop() {
  ZTimer::Stop(m_timer);
  m_player.Close();
  // Without a length or a callback, a late tick finds nothing playing and reports no end.
  m_length = 0;
  m_ended = nullptr;
}

void ProgressPlayer::Close() {
  ZTimer::StopAndClear(m_timer);
  m_player.Close();
}

void ProgressPlayer::OnTimer(UINT timerId, DWORD) {
  if (timerId == 0 || timerId != m_timer.id) return;
  std::int64_t position = m_player.GetPosition();
  CControlUI* bar = m_manager.FindControl(kPlayerProgress);
  auto* progress = static_cast<ZProgress*>(bar != nullptr ? bar->GetInterface(u"ZProgress") : nullptr);
  // Position 2500 of length 10000 sets the bar to 25. A zero length goes straight to the end
  // branch.
  if (position < m_length && m_length > 0) {
    if (progress == nullptr) {
      // Without the bar the timer stops, and the ended callback is left unrun.
      ZTimer::Stop(m_timer);
      return;
    }
    progress->SetValue(static_cast<unsigned>(position * 100 / m_length));
    ZTimer::Start(m_timer, kTickMs);
    return;
  }
  if (progress != nullptr) progress->SetValue(100);
  ZTimer::Stop(m_timer);
  // exchange clears m_ended before the call, so a callback that calls Play again keeps its new
  // callback.
  if (std::function<void()> ended = std::exchange(m_ended, nullptr)) ended();
}
