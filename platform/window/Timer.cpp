/*
 * Keeps Win32-style timers in a map keyed by window and id, each entry owning a QTimer. A Qt
 * timeout goes to OnQtTimeout, which marks an expiry pending and passes Expire through
 * DispatchGate with the entry's generation. Expire does nothing once the entry is gone or
 * re-armed, and otherwise calls the procedure or sends WM_TIMER. Re-arming bumps the generation,
 * and killing erases the entry, so a queued expiry from before either finds nothing to run.
 */
#include "platform/window/Timer.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "platform/window/DispatchGate.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowLifecycle.h"

namespace {

struct TimerEntry {
  QTimer* timer = nullptr;
  TIMERPROC proc = nullptr;
  // Bumped on every (re-)arm, so that an expiry queued for an earlier arming
  // is recognised as stale.
  std::uint64_t generation = 0;
  // True from queueing to running, so further Qt timeouts in between are dropped rather than
  // queued.
  bool expiryPending = false;
};

using TimerKey = std::pair<HWND, UINT_PTR>;

std::map<TimerKey, TimerEntry>& Timers() {
  static std::map<TimerKey, TimerEntry> timers;
  return timers;
}

std::uint64_t g_generation = 0;
// Thread timers are keyed with a null window, so their ids never clash with a window timer's key.
UINT_PTR g_nextThreadTimerId = 0x7FF0;

// Disconnecting stops any further timeout from reaching OnQtTimeout, even before the deferred
// delete.
void DisposeQtTimer(QTimer* timer) {
  if (timer == nullptr) return;
  timer->stop();
  QObject::disconnect(timer, nullptr, nullptr, nullptr);
  // The timer may be the one whose expiry is running right now.
  timer->deleteLater();
}

void Expire(TimerKey key, std::uint64_t generation) {
  auto& timers = Timers();
  auto it = timers.find(key);
  // A killed timer or one re-armed since this expiry was queued.
  if (it == timers.end() || it->second.generation != generation) return;
  it->second.expiryPending = false;
  HWND hwnd = key.first;
  // The window is gone: the timer is removed instead of being delivered.
  if (hwnd != nullptr && !IsWindow(hwnd)) {
    DisposeQtTimer(it->second.timer);
    timers.erase(it);
    return;
  }
  // Nothing of the entry is used after the call, which may kill or re-arm this timer.
  TIMERPROC proc = it->second.proc;
  if (proc != nullptr) {
    proc(hwnd, WM_TIMER, key.second, GetTickCount());
  } else if (hwnd != nullptr) {
    SendMessage(hwnd, WM_TIMER, static_cast<WPARAM>(key.second), 0);
  }
}

void OnQtTimeout(TimerKey key) {
  auto& timers = Timers();
  auto it = timers.find(key);
  if (it == timers.end() || it->second.expiryPending) return;
  it->second.expiryPending = true;
  std::uint64_t generation = it->second.generation;
  DispatchGate::Run([key, generation] { Expire(key, generation); });
}

UINT_PTR Arm(TimerKey key, UINT elapseMs, TIMERPROC proc) {
  auto& entry = Timers()[key];
  if (entry.timer == nullptr) {
    entry.timer = new QTimer(QCoreApplication::instance());
    // Periods under 50 ms get a precise timer, and longer ones a coarse one.
    entry.timer->setTimerType(elapseMs < 50 ? Qt::PreciseTimer : Qt::CoarseTimer);
    // The lambda captures the key and not the entry, since the entry is looked up afresh on each
    // timeout.
    QObject::connect(entry.timer, &QTimer::timeout, [key] { OnQtTimeout(key); });
  }
  entry.proc = proc;
  // One global counter gives generations that are unique across all timers.
  entry.generation = ++g_generation;
  entry.expiryPending = false;
  // start() restarts a running QTimer, so re-arming begins a full new period.
  entry.timer->start(static_cast<int>(elapseMs));
  return key.second;
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (!IsGuiThread()) return 0;
  if (hwnd != nullptr) {
    if (!IsWindow(hwnd)) return 0;
    return Arm({hwnd, id}, elapseMs, proc);
  }
  // An id of 0, or one that names no thread timer, makes a new thread timer with the next id.
  if (id != 0 && Timers().count({nullptr, id}) != 0) return Arm({nullptr, id}, elapseMs, proc);
  UINT_PTR newId = g_nextThreadTimerId++;
  return Arm({nullptr, newId}, elapseMs, proc);
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
  if (!IsGuiThread()) return false;
  auto& timers = Timers();
  auto it = timers.find({hwnd, id});
  if (it == timers.end()) return false;
  DisposeQtTimer(it->second.timer);
  timers.erase(it);
  return true;
}

DWORD GetTickCount() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  // Truncation to 32 bits makes the count wrap after about 49.7 days.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Removes every timer of the window, whatever its id.
void KillTimersOfDestroyedWindow(HWND hwnd) {
  auto& timers = Timers();
  for (auto it = timers.begin(); it != timers.end();) {
    if (it->first.first == hwnd) {
      DisposeQtTimer(it->second.timer);
      it = timers.erase(it);
    } else {
      ++it;
    }
  }
}
