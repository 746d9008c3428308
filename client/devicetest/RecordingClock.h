#pragma once

// The 10 ms clock of a running recording, the device test's or the exam
// page's answer: it draws the recording's level into the microphone row's
// level view, and ends the recording at its end time or as soon as the
// recording ended by itself (the microphone went away, the disk is full):
// the student must not speak on into nothing. UI thread.

#include <functional>

#include "foundation/timer/ZTimer.h"
#include "platform/types.h"

class CPaintManagerUI;
struct DeviceTestControls;

class RecordingClock final : public ITimer {
 public:
  static constexpr UINT kTickMs = 10;

  // What the clock reads of the recording at each tick.
  struct Recording {
    std::function<int()> level;
    std::function<bool()> failed;
  };

  // `rows` holds the level view, once the rows exist.
  RecordingClock(CPaintManagerUI& manager, const DeviceTestControls& rows);
  ~RecordingClock();
  RecordingClock(const RecordingClock&) = delete;
  RecordingClock& operator=(const RecordingClock&) = delete;

  // `recording` has started: the level view is cleared and the window takes
  // the keyboard; at `end` (a GetTickCount time) or once the recording
  // failed the clock stops and `ended` runs.
  void Start(DWORD end, Recording recording, std::function<void()> ended);
  // The clock stops without `ended`.
  void Stop();
  // Stops, and the clock forgets this object: its window goes.
  void Close();

  void OnTimer(UINT timerId, DWORD time) override;

 private:
  void DrawLevel(DWORD now);

  CPaintManagerUI& m_manager;
  const DeviceTestControls& m_rows;
  ZTimer m_timer;
  DWORD m_start = 0;
  DWORD m_end = 0;
  Recording m_recording;
  std::function<void()> m_ended;
};
