/*
 * Tests ZTimer records. Start gives a record an id and enters it in a static table, and expiries
 * delivered through the GUI event loop call the record's sink with that id. Stop removes the
 * record from the table and clears its id, while StopAndClear also clears the sink. GuiTestApp is
 * set up so that events can be processed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/timer/ZTimer.h"
#include "platform/window/DispatchGate.h"
#include "platform/window/Messages.h"
#include "tests/support/GuiTestApp.h"

using testing_support::GuiTestApp;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;

namespace {

// Records the id of each expiry it receives.
struct Sink : ITimer {
  std::vector<UINT> ids;
  void OnTimer(UINT timerId, DWORD) override { ids.push_back(timerId); }
};

class ZTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
};

TEST_F(ZTimerTest, AStartedRecordFiresItsSinkAndASecondStartOnlyChangesThePeriod) {
  Sink sink;
  ZTimer record{0, &sink};
  std::size_t before = ZTimer::TableSize();
  ZTimer::Start(record, 1000);
  UINT id = record.id;
  ASSERT_NE(id, 0u);
  // A second Start keeps the id and the table entry. Only the period changes, to 5 ms, so two
  // expiries soon arrive.
  ZTimer::Start(record, 5);
  EXPECT_EQ(record.id, id);
  EXPECT_EQ(ZTimer::TableSize(), before + 1);
  EXPECT_EQ(ZTimer::Find(id), &record);
  ASSERT_TRUE(ProcessEventsUntil([&] { return sink.ids.size() >= 2; }));
  EXPECT_EQ(sink.ids.front(), id);
  ZTimer::Stop(record);
  EXPECT_EQ(record.id, 0u);
  EXPECT_EQ(record.sink, &sink);
  EXPECT_EQ(ZTimer::TableSize(), before);
}

TEST_F(ZTimerTest, AnExpiryForARemovedIdCallsNobody) {
  Sink sink;
  ZTimer record{0, &sink};
  {
    // The hold keeps the expiry queued. Stop removes the id before the hold ends, so the late
    // expiry finds no record.
    DispatchGate::Hold hold;  // the expiry is queued behind the gate
    ZTimer::Start(record, 1);
    ProcessEventsFor(30);
    ZTimer::Stop(record);
  }
  ProcessEventsFor(50);
  EXPECT_TRUE(sink.ids.empty());
  // The procedure itself ignores ids that are not in the table, and other messages.
  ZTimerProc(nullptr, WM_TIMER, 123456, 0);
  ZTimerProc(nullptr, WM_USER, 123456, 0);
  EXPECT_TRUE(sink.ids.empty());
}

TEST_F(ZTimerTest, StoppingAnIdleRecordOnlyClearsTheIdAndTheClearingFormTheSink) {
  Sink sink;
  ZTimer record{0, &sink};
  ZTimer::Stop(record);
  EXPECT_EQ(record.id, 0u);
  EXPECT_EQ(record.sink, &sink);
  ZTimer::StopAndClear(record);
  EXPECT_EQ(record.sink, nullptr);
}

}  // namespace
