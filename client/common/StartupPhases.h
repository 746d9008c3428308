#pragma once

// The moments of the client's start that the start-up sequence
// (client/app/StartupSequence.h) acts on. The windows only say when a moment
// has come; what follows it - the browser engine's start, the exam pages'
// browser, the compact heap - is the sequence's. Without a sequence (a
// window on its own, as in its tests) nothing follows: this base does
// nothing. GUI thread.

class ZCefBrowerUI;

class StartupPhases {
 public:
  virtual ~StartupPhases() = default;

  // The sequence of this process, or one that does nothing.
  static StartupPhases& Current();

  // The login window is on the screen and nothing waits for the window's
  // thread.
  virtual void LoginShown() {}
  // The main window's place of the exam pages is ready for their browser,
  // and nothing the student waits for would wait for the browser's start:
  // once the device test is painted, or as the window is made for a student
  // from the command line, who skips the test. `browser` holds the place,
  // off the screen (its deferred mode) until the test is left.
  virtual void PagePlaceReady(ZCefBrowerUI& /*browser*/) {}
  // A page of ours sent a message.
  virtual void PageSpoke() {}

 protected:
  StartupPhases() = default;
  // The sequence becomes the current one while it lives.
  static void SetCurrent(StartupPhases* phases);
};
