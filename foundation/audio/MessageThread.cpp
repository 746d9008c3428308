#include "foundation/audio/MessageThread.h"

#include "platform/window/Messages.h"

#include <system_error>

bool StartMessageThread(MessageThreadRecord& record) {
  {
    std::lock_guard<std::mutex> lock(record.lock);
    record.queue.clear();
    record.running = true;
  }
  try {
    record.thread = std::thread(MessageThreadProc, &record);
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> lock(record.lock);
    record.running = false;
    return false;
  }
  return true;
}

bool PostThreadMessage(MessageThreadRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> lock(record.lock);
    if (!record.running) return false;
    record.queue.push_back({message, wParam, lParam});
  }
  record.posted.notify_one();
  return true;
}

void StopMessageThread(MessageThreadRecord& record) {
  if (!record.thread.joinable()) return;
  PostThreadMessage(record, WM_QUIT, 0, 0);
  record.thread.join();
  std::lock_guard<std::mutex> lock(record.lock);
  record.running = false;
  record.queue.clear();
}

bool IsMessageThreadRunning(MessageThreadRecord& record) {
  std::lock_guard<std::mutex> lock(record.lock);
  return record.running;
}

void MessageThreadProc(MessageThreadRecord* record) {
  if (record) RunMessageLoop(record);
}

void RunMessageLoop(MessageThreadRecord* record) {
  for (;;) {
    ThreadMessage message;
    {
      std::unique_lock<std::mutex> lock(record->lock);
      record->posted.wait(lock, [record] { return !record->queue.empty(); });
      message = record->queue.front();
      record->queue.pop_front();
      if (message.message == WM_QUIT) {
        record->running = false;
        return;
      }
    }
    if (!record->callback) return;
    record->callback(message, record->userData);
  }
}
