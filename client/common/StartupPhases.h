#pragma once

// What the client's windows tell the start-up sequence
// (client/app/StartupSequence.h) about the moments of the client's start.
// The windows only say when a moment has come; what follows it - the
// browser engine's start, the exam pages' browser, the compact heap - is
// the sequence's. A window is handed the sequence when it is made; a window
// made without one (a window on its own, as in its tests) tells nobody.
// These defaults do nothing. GUI thread.

#include <functional>

class ZCefBrowerUI;

class StartupPhases {
 public:
  // The login window is on the screen and nothing waits for the window's
  // thread.
  virtual void LoginShown() {}
  // The main window's place of the exam pages is ready for their browser,
  // and nothing the student waits for would wait for the browser's start:
  // once the device test is painted. `browser` holds the place, off the
  // screen (its deferred mode) until the test is left.
  virtual void PagePlaceReady(ZCefBrowerUI& /*browser*/) {}
  // A page of ours sent a message.
  virtual void PageSpoke() {}
  // The main window made for a student named on the command line waits for
  // that student's lookup: `ended` runs once the lookup has ended, at once
  // when it has already. The only way the window hears of it.
  virtual void WhenStudentLookedUp(std::function<void()> ended) { ended(); }

 protected:
  StartupPhases() = default;
  ~StartupPhases() = default;
};
