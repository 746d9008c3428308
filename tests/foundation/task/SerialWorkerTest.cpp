/*
 * Tests SerialWorker. Post queues a job for one thread of the worker's own, starting that thread
 * when needed. Stop waits for the running job and drops the waiting ones, while Finish runs the
 * waiting jobs and refuses new ones. DropWaiting empties the queue but keeps the worker, and a
 * limit given to the constructor caps how many jobs may wait. Once Stop or Finish has begun, Post
 * and Start return false, and a job that throws does not end the worker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/task/SerialWorker.h"

namespace {

// Waits (bounded) until `done` is true.
template <class Done>
bool WaitFor(Done done) {
  // Polls every millisecond for up to 10 s and returns false on timeout, so a stuck worker fails
  // the assertion instead of hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(SerialWorkerTest, RunsJobsInOrderOnOneThreadOfItsOwnWithoutHoldingUpThePoster) {
  SerialWorker worker;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::mutex lock;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(worker.Post([&, i] {
      // Job 0 blocks until release while the loop posts jobs 1 to 4, which shows that Post does
      // not wait for the running job.
      if (i == 0) released.wait();  // the poster goes on while this job runs
      std::lock_guard guard(lock);
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
    }));
  }
  release.set_value();
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard guard(lock);
    return order.size() == 5;
  }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const std::thread::id id : threads) {
    // All five jobs report the same thread, and it is never the test's own.
    EXPECT_EQ(id, threads[0]);
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(SerialWorkerTest, StopWaitsForTheRunningJobAndDropsTheWaitingOnes) {
  SerialWorker worker;
  std::atomic<bool> running{false}, finished{false}, stopped{false};
  std::atomic<int> later{0};
  std::promise<void> release;
  ASSERT_TRUE(worker.Post([&] {
    running = true;
    release.get_future().wait();
    finished = true;
  }));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(worker.Post([&] { ++later; }));
  ASSERT_TRUE(WaitFor([&] { return running.load(); }));
  std::atomic<bool> finishedWhenStopReturned{false};
  std::thread stopper([&] {
    worker.Stop();
    finishedWhenStopReturned = finished.load();
    stopped = true;
  });
  // A worker that has begun to stop starts no thread any more.
  EXPECT_TRUE(WaitFor([&] { return !worker.Start(); }));
  EXPECT_FALSE(stopped) << "Stop returned while a job still ran";
  release.set_value();
  stopper.join();
  EXPECT_TRUE(finishedWhenStopReturned) << "Stop returned before the running job ended";
  EXPECT_TRUE(finished);
  // The three waiting jobs were dropped, not run.
  EXPECT_EQ(later, 0);
  EXPECT_FALSE(worker.Post([&] { ++later; }));
  // A second Stop returns at once and runs nothing.
  worker.Stop();
  EXPECT_EQ(later, 0);
}

TEST(SerialWorkerTest, FinishRunsTheWaitingJobsAndRefusesNewOnes) {
  SerialWorker worker;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> running{false};
  std::mutex lock;
  std::vector<int> order;
  ASSERT_TRUE(worker.Post([&] {
    running = true;
    released.wait();
  }));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(worker.Post([&, i] {
      std::lock_guard guard(lock);
      order.push_back(i);
    }));
  }
  ASSERT_TRUE(WaitFor([&] { return running.load(); }));
  std::thread finisher([&] { worker.Finish(); });
  // Once Finish has begun, a new job is refused while the waiting ones stay.
  ASSERT_TRUE(WaitFor([&] { return !worker.Post([] {}); }));
  release.set_value();
  finisher.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(worker.Post([] {}));
  EXPECT_FALSE(worker.Start());
}

TEST(SerialWorkerTest, HoldsAtMostItsLimitWaitingAndDroppingThemKeepsTheWorker) {
  // The limit counts waiting jobs only; the job that is running is not among them.
  SerialWorker worker(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> running{false};
  std::atomic<int> ran{0};
  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(worker.Post([&] {
    running = true;
    released.wait();
  }));
  ASSERT_TRUE(WaitFor([&] { return running.load(); }));
  EXPECT_TRUE(worker.Post([&] { ran += 1; }));
  EXPECT_TRUE(worker.Post([&] { ran += 1; }));
  EXPECT_FALSE(worker.Post([&] { ran += 100; })) << "a third job waited beyond the limit";
  // Drops both "+1" jobs, and the worker still takes new ones. The final count of 10, not 12 or
  // 112, shows exactly which jobs ran.
  worker.DropWaiting();
  EXPECT_TRUE(worker.Post([&] { ran += 10; }));
  release.set_value();
  ASSERT_TRUE(WaitFor([&] { return ran.load() == 10; }));
  worker.Stop();
  EXPECT_EQ(ran, 10);
}

TEST(SerialWorkerTest, AJobThatThrowsDoesNotEndTheWorker) {
  SerialWorker worker;
  std::atomic<bool> ran{false};
  // One job throws a std::exception and the next a plain int; both are caught, and the third job
  // still runs.
  ASSERT_TRUE(worker.Post([] { throw std::runtime_error("bad package"); }));
  ASSERT_TRUE(worker.Post([] { throw 7; }));
  ASSERT_TRUE(worker.Post([&] { ran = true; }));
  EXPECT_TRUE(WaitFor([&] { return ran.load(); }));
}

// A worker that was never started returns from Stop at once, even twice, and then refuses posts.
TEST(SerialWorkerTest, AWorkerNeverUsedStopsAtOnce) {
  SerialWorker worker;
  worker.Stop();
  worker.Stop();
  EXPECT_FALSE(worker.Post([] {}));
}

}  // namespace
