#include "foundation/task/StepSequence.h"

#include "foundation/task/LoggedCall.h"

void StepSequence::Add(Step step) {
  m_steps.push_back(std::move(step));
  Pump();
}

void StepSequence::Pump() {
  // A step that opens a modal loop (a message box) may let an answer run
  // meanwhile; the outer pump goes on once the step returns.
  if (m_pumping) return;
  m_pumping = true;
  while (!m_waiting && !m_steps.empty()) {
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    BackgroundWork::Job job;
    CallLoggingExceptions("StepSequence", [&] {
      if (step) job = step();
    });
    if (job) StartJob(std::move(job));
  }
  m_pumping = false;
}

void StepSequence::StartJob(BackgroundWork::Job job) {
  m_waiting = true;
  const bool queued = m_work.Run([this, job = std::move(job)]() -> BackgroundWork::Answer {
    BackgroundWork::Answer answer;
    CallLoggingExceptions("StepSequence", [&] { answer = job(); });
    // Whatever the job did, the sequence goes on once its answer has run.
    return [this, answer = std::move(answer)] {
      if (answer) CallLoggingExceptions("StepSequence", answer);
      m_waiting = false;
      Pump();
    };
  });
  if (!queued) m_waiting = false;  // no worker thread: the job is lost, the steps go on
}
