#pragma once

// A small worker thread with a message queue, for code that receives
// messages from another thread (the recorder's device messages). Messages go
// to the record's callback in the order they were posted; WM_QUIT ends the
// loop. Messages posted while the thread does not run are dropped.

#include "platform/types.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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

  std::thread thread;  // owned by the thread that starts and stops it
  std::mutex lock;     // guards the queue and `running`
  std::condition_variable posted;
  std::deque<ThreadMessage> queue;
  bool running = false;
};

// Starts the thread; false when the system cannot start one.
bool StartMessageThread(MessageThreadRecord& record);
// Any thread. False when the thread does not run (the message is dropped).
bool PostThreadMessage(MessageThreadRecord& record, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT and waits for the thread without a time limit; then forgets it.
void StopMessageThread(MessageThreadRecord& record);
bool IsMessageThreadRunning(MessageThreadRecord& record);

// The thread procedure and its loop.
void MessageThreadProc(MessageThreadRecord* record);
void RunMessageLoop(MessageThreadRecord* record);
