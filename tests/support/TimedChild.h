#pragma once

// A piece of work run in a forked child of the test, so that the test can
// wait for it with a deadline and end it should it hang: for calls that must
// end by themselves within a time limit. Several can run at once.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace testing_support {

class TimedChild {
 public:
  // Forks at once; the child runs `work`, hands back the text it returns
  // and ends.
  explicit TimedChild(const std::function<std::string()>& work);
  ~TimedChild();
  TimedChild(const TimedChild&) = delete;
  TimedChild& operator=(const TimedChild&) = delete;

  // Waits until the work has ended, at most until `limit` after the fork;
  // false when it still ran then (the child is killed).
  bool EndedWithin(std::chrono::milliseconds limit);
  // How long the work ran, measured in the child, and what it returned;
  // valid once EndedWithin gave true.
  std::chrono::milliseconds Took() const { return m_took; }
  const std::string& Result() const { return m_result; }

 private:
  void Reap(bool kill);

  pid_t m_pid = -1;
  int m_output = -1;
  std::chrono::steady_clock::time_point m_started;
  std::chrono::milliseconds m_took{0};
  std::string m_result;
};

}  // namespace testing_support
