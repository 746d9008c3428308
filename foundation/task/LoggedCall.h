#pragma once

// A call on a worker thread of ours, where an exception that left it would
// end the whole program: the exception is logged, with `owner` naming the
// thread's kind, and the thread goes on.

#include <exception>
#include <string>

#include "foundation/log/CLogFile.h"

template <class Callable>
void CallLoggingExceptions(const char* owner, Callable&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    TheLogFile().WriteLineA(std::string(owner) + ": the task ended with an exception: " + error.what());
  } catch (...) {
    TheLogFile().WriteLineA(std::string(owner) + ": the task ended with an unknown exception");
  }
}
