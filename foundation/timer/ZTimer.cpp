/*
 * Maps thread-timer ids to their ZTimer records. Start registers a new id, Stop kills the timer
 * and removes its entry, and ZTimerProc looks the id up on each expiry to reach the sink.
 */
#include "foundation/timer/ZTimer.h"

#include <map>

#include "platform/window/Messages.h"

namespace {

std::map<UINT, ZTimer*>& Table() {
  static std::map<UINT, ZTimer*> table;
  return table;
}

}  // namespace

void ZTimer::Start(ZTimer& record, UINT elapseMs) {
  if (record.id == 0) {
    // When SetTimer returns 0, the record stays at id 0 and nothing is registered.
    UINT id = static_cast<UINT>(::SetTimer(nullptr, 0, elapseMs, ZTimerProc));
    record.id = id;
    if (id != 0) Table()[id] = &record;
    return;
  }
  record.id = static_cast<UINT>(::SetTimer(nullptr, record.id, elapseMs, ZTimerProc));
}

void ZTimer::Stop(ZTimer& record) {
  if (record.id != 0) {
    ::KillTimer(nullptr, record.id);
    Unregister(record.id);
  }
  record.id = 0;
}

void ZTimer::StopAndClear(ZTimer& record) {
  Stop(record);
  record.sink = nullptr;
}

ZTimer* ZTimer::Find(UINT id) {
  auto it = Table().find(id);
  return it == Table().end() ? nullptr : it->second;
}

void ZTimer::Unregister(UINT id) { Table().erase(id); }

std::size_t ZTimer::TableSize() { return Table().size(); }

void ZTimerProc(HWND, UINT message, UINT_PTR timerId, DWORD time) {
  if (message != WM_TIMER) return;
  ZTimer* record = ZTimer::Find(static_cast<UINT>(timerId));
  // An id missing from the table, or a record whose sink was cleared, makes the expiry do nothing.
  if (record != nullptr && record->sink != nullptr) record->sink->OnTimer(static_cast<UINT>(timerId), time);
}
