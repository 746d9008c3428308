#pragma once

// A one-shot worker task: one call of a plain function with up to four
// arguments on a thread of its own. The UI thread polls it (IsDone), waits
// for it (Wait), or lets the wait window poll it; destroying the task waits
// for the call to end. The template parameters are the argument types in
// order (unused trailing ones are int); a reference parameter carries a
// result back, and what it refers to must outlive the task's call.
//
// Arguments are kept as their own values (references as references) until
// the call. An exception thrown by the called function is caught on the
// task's thread and logged; the results stay as the function left them.

#include <functional>
#include <tuple>
#include <type_traits>

#include "foundation/task/LoggedCall.h"
#include "foundation/task/ZWaitableObj.h"

namespace executor_detail {

// How an argument is kept: a reference as a reference, anything else as a
// decayed value.
template <class T>
using Stored =
    std::conditional_t<std::is_reference_v<T>, std::reference_wrapper<std::remove_reference_t<T>>, std::decay_t<T>>;

}  // namespace executor_detail

template <class A1 = int, class A2 = int, class A3 = int, class A4 = int>
class ZExecutor : public ZWaitableObj {
 public:
  ZExecutor() = default;
  ~ZExecutor() { JoinThread(); }

  // Each Run starts the task once; a second Run on the same object does
  // nothing.
  template <class R>
  void Run(R (*function)()) {
    Start(function, std::tuple<>());
  }
  template <class R>
  void Run(R (*function)(A1), A1 a1) {
    Start(function, std::tuple<Stored<A1>>(Keep<A1>(a1)));
  }
  template <class R>
  void Run(R (*function)(A1, A2), A1 a1, A2 a2) {
    Start(function, std::tuple<Stored<A1>, Stored<A2>>(Keep<A1>(a1), Keep<A2>(a2)));
  }
  template <class R>
  void Run(R (*function)(A1, A2, A3), A1 a1, A2 a2, A3 a3) {
    Start(function, std::tuple<Stored<A1>, Stored<A2>, Stored<A3>>(Keep<A1>(a1), Keep<A2>(a2), Keep<A3>(a3)));
  }
  template <class R>
  void Run(R (*function)(A1, A2, A3, A4), A1 a1, A2 a2, A3 a3, A4 a4) {
    Start(function, std::tuple<Stored<A1>, Stored<A2>, Stored<A3>, Stored<A4>>(Keep<A1>(a1), Keep<A2>(a2), Keep<A3>(a3),
                                                                               Keep<A4>(a4)));
  }

  bool HasStarted() const { return m_started; }

 private:
  template <class T>
  using Stored = executor_detail::Stored<T>;

  template <class T>
  static Stored<T> Keep(T& value) {
    if constexpr (std::is_reference_v<T>) {
      return std::ref(value);
    } else {
      return Stored<T>(value);
    }
  }

  template <class Function, class Arguments>
  void Start(Function function, Arguments arguments) {
    if (m_started || function == nullptr) return;
    m_started = StartThread([function, arguments = std::move(arguments)]() mutable {
      auto call = [&] { std::apply([&](auto&... values) { function(Unwrap(values)...); }, arguments); };
      CallLoggingExceptions("ZExecutor", call);
    });
  }

  template <class T>
  static T& Unwrap(std::reference_wrapper<T>& value) {
    return value.get();
  }
  template <class T>
  static T& Unwrap(T& value) {
    return value;
  }

  bool m_started = false;
};
