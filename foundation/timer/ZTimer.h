#pragma once

// Window-less timers: objects that want periodic calls without a window of
// their own derive from ITimer and keep a ZTimer record. Each expiry of a
// thread timer goes through one process-wide table from timer id to record
// and reaches the record's sink. GUI thread only (the table has no lock).

#include "platform/window/Timer.h"

class ITimer {
 public:
  virtual void OnTimer(UINT timerId, DWORD time) = 0;

 protected:
  ~ITimer() = default;
};

struct ZTimer {
  UINT id = 0;  // 0 = not running
  ITimer* sink = nullptr;

  // Starts the record's thread timer, or changes the period of the running
  // one (keeping its id and table entry).
  static void Start(ZTimer& record, UINT elapseMs);
  // Stops the timer, removes the id from the table and sets it to 0; the
  // clearing form also forgets the sink (for destructors).
  static void Stop(ZTimer& record);
  static void StopAndClear(ZTimer& record);

  static ZTimer* Find(UINT id);
  static void Unregister(UINT id);
  static std::size_t TableSize();
};

// The timer procedure behind every record.
void ZTimerProc(HWND hwnd, UINT message, UINT_PTR timerId, DWORD time);
