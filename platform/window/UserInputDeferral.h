#pragma once

// Holds back the user's input (mouse, keys, wheel, touch) to our windows for
// the lifetime of the object and hands it on afterwards, in arrival order,
// to the windows still alive. Used while the GUI thread waits for a task: the
// event loop keeps turning for painting, but no click or key reaches a
// handler of ours re-entrantly. GUI thread; objects nest.

#include <memory>

class UserInputDeferral {
 public:
  UserInputDeferral();
  ~UserInputDeferral();
  UserInputDeferral(const UserInputDeferral&) = delete;
  UserInputDeferral& operator=(const UserInputDeferral&) = delete;

 private:
  class Filter;
  std::unique_ptr<Filter> m_filter;
};
