// Steps in order, some waiting for a worker, while the GUI thread's event
// loop goes on: a real Qt application and its event loop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/task/StepSequence.h"
#include "platform/window/DispatchGate.h"
#include "platform/window/GuiThreadPost.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"

using testing_support::ProcessEventsUntil;

namespace {

// The threads of this process, as the kernel lists them.
std::size_t ThreadsOfThisProcess() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

class StepSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::GuiTestApp(); }
};

// Steps after a waiting job wait for its answer; everything else the GUI
// thread has to do goes on meanwhile.
TEST_F(StepSequenceTest, StepsRunInOrderAndTheGuiThreadGoesOnWhileAJobWaits) {
  StepSequence steps;
  std::vector<std::string> order;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread::id jobThread;
  steps.Add([&]() -> BackgroundWork::Job {
    order.push_back("first");
    return [&]() -> BackgroundWork::Answer {
      jobThread = std::this_thread::get_id();
      released.wait();  // the network answers when the test says so
      return [&] { order.push_back("answer"); };
    };
  });
  steps.Add([&]() -> BackgroundWork::Job {
    order.push_back("after the answer");
    return nullptr;
  });
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(steps.IsBusy());

  bool otherWork = false;
  PostToGuiThread([&] { otherWork = true; }, DispatchGate::Run);
  EXPECT_TRUE(ProcessEventsUntil([&] { return otherWork; })) << "posted work runs while the job waits";
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));

  release.set_value();
  ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "answer", "after the answer"}));
  EXPECT_NE(jobThread, std::this_thread::get_id());
  EXPECT_FALSE(steps.IsBusy());
}

// A step or job that fails, or a job that answers nothing, ends its step
// all the same.
TEST_F(StepSequenceTest, AJobThatThrowsOrAnswersNothingEndsItsStep) {
  StepSequence steps;
  std::vector<int> order;
  auto job = [](BackgroundWork::Job work) { return [work]() -> BackgroundWork::Job { return work; }; };
  steps.Add(job([]() -> BackgroundWork::Answer { throw std::runtime_error("network gone"); }));
  steps.Add(job([]() -> BackgroundWork::Answer { return nullptr; }));
  steps.Add([]() -> BackgroundWork::Job { throw std::runtime_error("a step that fails on the GUI thread"); });
  steps.Add([&]() -> BackgroundWork::Job {
    order.push_back(1);
    return nullptr;
  });
  steps.Add(job([&]() -> BackgroundWork::Answer { return [&] { order.push_back(2); }; }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The owner goes while a job runs: the job ends, its answer and the steps
// behind it never run.
TEST_F(StepSequenceTest, StepsDieWithTheirSequence) {
  auto steps = std::make_unique<StepSequence>();
  std::atomic<bool> jobStarted{false};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool ran = false;
  steps->Add([&]() -> BackgroundWork::Job {
    return [&]() -> BackgroundWork::Answer {
      jobStarted = true;
      released.wait();
      return [&] { ran = true; };
    };
  });
  steps->Add([&]() -> BackgroundWork::Job {
    ran = true;
    return nullptr;
  });
  ASSERT_TRUE(ProcessEventsUntil([&] { return jobStarted.load(); }));
  // The job ends once the sequence has begun to go: a worker that is
  // stopping starts no thread any more (its Start may be asked from any
  // thread, and the sequence's members stay until the job has ended).
  StepSequence* going = steps.get();
  std::thread releaser([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (going->Start() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    release.set_value();
  });
  steps.reset();  // waits for the running job
  releaser.join();
  // An answer the job gave was posted before the sequence had gone.
  ASSERT_TRUE(testing_support::WaitForPostedWork());
  EXPECT_FALSE(ran);
}

// A started sequence has its worker before the first job: handing that job
// over makes no thread on the GUI thread.
TEST_F(StepSequenceTest, AStartedSequenceHasItsWorkerBeforeTheFirstJob) {
  StepSequence steps;
  const std::size_t before = ThreadsOfThisProcess();
  ASSERT_TRUE(steps.Start());
  EXPECT_EQ(ThreadsOfThisProcess(), before + 1) << "no worker after the start";
  bool answered = false;
  steps.Add(
      [&]() -> BackgroundWork::Job { return [&]() -> BackgroundWork::Answer { return [&] { answered = true; }; }; });
  EXPECT_EQ(ThreadsOfThisProcess(), before + 1) << "the first job made a thread";
  ASSERT_TRUE(ProcessEventsUntil([&] { return answered; }));
}

}  // namespace
