#pragma once

// Steps that must happen in the order they were asked for, some of which
// wait for the network. A step is work for the GUI thread that may hand a
// job to a worker thread (BackgroundWork): the job's answer then runs on the
// GUI thread, and only after it does the next step start. Whatever the steps
// tell others therefore arrives in the order the steps were asked for;
// meanwhile the GUI thread goes on with everything else: painting, input,
// timers.
//
// GUI thread. Steps not yet run when the sequence goes are dropped; a job
// that runs then is waited for and its answer dropped.

#include <deque>
#include <functional>

#include "foundation/task/BackgroundWork.h"

class StepSequence {
 public:
  // GUI work; returns the job to wait for, or nothing.
  using Step = std::function<BackgroundWork::Job()>;

  StepSequence() = default;
  StepSequence(const StepSequence&) = delete;
  StepSequence& operator=(const StepSequence&) = delete;

  // Starts the worker thread of the jobs now, so that the first step that
  // hands one over does not wait for a thread to be made; false when no
  // thread can be started (the jobs are then lost, as in Add).
  bool Start() { return m_work.Start(); }

  // Runs `step` now when nothing waits before it, otherwise after the steps
  // before it have ended.
  void Add(Step step);
  // True while a step waits for its job or steps wait behind it.
  bool IsBusy() const { return m_waiting || !m_steps.empty(); }

 private:
  void Pump();
  void StartJob(BackgroundWork::Job job);

  std::deque<Step> m_steps;
  bool m_waiting = false;
  bool m_pumping = false;
  BackgroundWork m_work;  // last: its worker stops first
};
