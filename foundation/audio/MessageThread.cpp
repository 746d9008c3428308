/*
 * Keeps a record's SerialWorker under its mutex: StartMessageThread makes it once,
 * PostThreadMessage queues calls of the callback, and StopMessageThread takes the worker out under
 * the lock and finishes it outside.
 */
#include "foundation/audio/MessageThread.h"

bool StartMessageThread(MessageThreadRecord& record) {
  std::lock_guard<std::mutex> lock(record.lock);
  if (record.worker) return true;
  auto worker = std::make_unique<SerialWorker>();
  if (!worker->Start()) return false;
  // Stored only after Start succeeded, so a failed start leaves no worker.
  record.worker = std::move(worker);
  return true;
}

bool PostThreadMessage(MessageThreadRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(record.lock);
  if (!record.worker) return false;
  // The message is copied into the task, but the record is used by reference, so it must outlive
  // every queued task; the callback is read when the task runs.
  return record.worker->Post([&record, posted = ThreadMessage{message, wParam, lParam}] {
    if (record.callback) record.callback(posted, record.userData);
  });
}

void StopMessageThread(MessageThreadRecord& record) {
  std::unique_ptr<SerialWorker> worker;
  {
    std::lock_guard<std::mutex> lock(record.lock);
    worker = std::move(record.worker);
  }
  // Outside the lock: a message being handled may post another one.
  if (worker) worker->Finish();
}

bool IsMessageThreadRunning(MessageThreadRecord& record) {
  std::lock_guard<std::mutex> lock(record.lock);
  return record.worker != nullptr;
}
