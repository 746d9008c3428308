#pragma once

// The main window's one player and the headphone row's progress bar
// (kPlayerProgress): the device test's sentence and recording, and the exam
// page's audio. A 10 ms clock moves the bar while something plays, and only
// then: a stopped player keeps no length, so nothing wakes the window every
// 10 ms on a page that plays nothing. UI thread.

#include <cstdint>
#include <functional>

#include "foundation/audio/ZAudioPlayer.h"
#include "foundation/timer/ZTimer.h"
#include "platform/text/CString.h"

class CPaintManagerUI;

class ProgressPlayer final : public ITimer {
 public:
  static constexpr UINT kTickMs = 10;

  // The bar is looked up by name in `manager` at each tick.
  explicit ProgressPlayer(CPaintManagerUI& manager);
  ~ProgressPlayer();
  ProgressPlayer(const ProgressPlayer&) = delete;
  ProgressPlayer& operator=(const ProgressPlayer&) = delete;

  // Plays `path` (over and over with `loop`) in place of whatever played.
  // `ended` runs once it has played to its end; not when it is stopped or
  // replaced first, nor once the bar is gone.
  void Play(const CString& path, bool loop, std::function<void()> ended = {});
  void Stop();
  // Stops, and the clock forgets this player: its window goes.
  void Close();

  void OnTimer(UINT timerId, DWORD time) override;

 private:
  CPaintManagerUI& m_manager;
  ZAudioPlayer m_player;
  ZTimer m_timer;
  std::int64_t m_length = 0;
  std::function<void()> m_ended;
};
