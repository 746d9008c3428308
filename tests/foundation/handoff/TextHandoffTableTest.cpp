/*
 * Tests of TextHandoffTable: Put stores a text and returns an id, counting from 1, and Take hands
 * that text out once. A Take with an unknown or used id returns false and leaves its output
 * argument as it was. Clear drops the texts but not the id counter. Puts from many threads at once
 * still get distinct ids, each bound to its own text.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "foundation/handoff/TextHandoffTable.h"

TEST(TextHandoffTable, TakeHandsTheTextOutOnce) {
  TextHandoffTable table;
  int id = table.Put(u"version-1");
  EXPECT_EQ(id, 1);
  CString out;
  EXPECT_TRUE(table.Take(id, out));
  EXPECT_EQ(out, CString(u"version-1"));

  CString untouched(u"as passed");
  EXPECT_FALSE(table.Take(id, untouched)) << "a second Take finds nothing";
  EXPECT_FALSE(table.Take(42, untouched)) << "an id never given";
  EXPECT_EQ(untouched, CString(u"as passed"));
}

TEST(TextHandoffTable, ClearKeepsCountingIds) {
  TextHandoffTable table;
  table.Put(u"a");
  table.Put(u"b");
  table.Clear();
  CString out;
  EXPECT_FALSE(table.Take(1, out));
  // Two Puts used ids 1 and 2, so after Clear the next id is 3.
  EXPECT_EQ(table.Put(u"c"), 3);
}

TEST(TextHandoffTable, ConcurrentPutsGetDistinctIdsWithTheirOwnTexts) {
  TextHandoffTable table;
  constexpr int kThreads = 8;
  constexpr int kPerThread = 500;
  std::vector<std::vector<int>> ids(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&table, &ids, t] {
      for (int i = 0; i < kPerThread; ++i) {
        CString text;
        text.Format(u"%d-%d", t, i);
        ids[t].push_back(table.Put(text));
      }
    });
  }
  // Every worker is joined before the ids are read, and each thread writes only its own vector.
  for (auto& w : workers) w.join();
  std::set<int> distinct;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPerThread; ++i) {
      int id = ids[t][i];
      distinct.insert(id);
      CString out;
      ASSERT_TRUE(table.Take(id, out));
      CString expected;
      expected.Format(u"%d-%d", t, i);
      EXPECT_EQ(out, expected);
    }
  }
  EXPECT_EQ(distinct.size(), size_t(kThreads * kPerThread));
}
