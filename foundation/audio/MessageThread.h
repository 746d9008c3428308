#pragma once

// A small worker thread with a message queue, for code that receives
// messages from another thread (the recorder's device messages). Messages go
// to the record's callback in the order they were posted, on a SerialWorker.
// Messages posted while the thread does not run are dropped.

#include "platform/types.h"

#include <memory>
#include <mutex>

#include "foundation/task/SerialWorker.h"

struct ThreadMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Called on the message thread with each message and the record's user data.
using ThreadMessageFn = void (*)(const ThreadMessage& message, void* userData);

struct MessageThreadRecord {
  ThreadMessageFn callback = nullptr;
  void* userData = nullptr;

  std::mutex lock;                       // guards `worker`
  std::unique_ptr<SerialWorker> worker;  // while the thread runs
};

// Starts the thread (a running one goes on); false when the system cannot
// start one.
bool StartMessageThread(MessageThreadRecord& record);
// Any thread. False when the thread does not run (the message is dropped).
bool PostThreadMessage(MessageThreadRecord& record, UINT message, WPARAM wParam, LPARAM lParam);
// Lets the thread handle the messages posted before the call, waits for it
// without a time limit, and forgets it; messages posted meanwhile are
// dropped. Not from the message thread itself.
void StopMessageThread(MessageThreadRecord& record);
bool IsMessageThreadRunning(MessageThreadRecord& record);
