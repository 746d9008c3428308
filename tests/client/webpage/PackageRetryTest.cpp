// When a failing work package is tried again, and what the start page is
// told meanwhile. The times are given, not waited for.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "client/webpage/PackageRetry.h"
#include "platform/text/TextCodec.h"

namespace {

using namespace std::chrono_literals;
using Clock = PackageRetry::Clock;

std::string Narrow(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

// Fails the package whenever it may be tried, from `start` on, and returns
// the pauses between the attempts.
std::vector<std::chrono::milliseconds> PausesUntilGivenUp(PackageRetry& retry, PackageFault fault,
                                                          Clock::time_point start) {
  std::vector<std::chrono::milliseconds> pauses;
  Clock::time_point now = start;
  Clock::time_point lastTry = start;
  // The clock is advanced 100 ms per step instead of waited on, so every pause is a whole multiple
  // of 100 ms and the expected pauses are hit exactly; the 100000-step cap ends the loop if the
  // retry never gives up.
  for (int step = 0; step < 100000 && !retry.GaveUp(); ++step, now += 100ms) {
    if (!retry.MayTry(now)) continue;
    // The first attempt has no pause before it, and each later one records the time since the
    // previous attempt, so six attempts yield five pauses.
    if (step > 0) pauses.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(now - lastTry));
    lastTry = now;
    // DownloadStarted comes before Failed because a refusal only counts once this run has fetched
    // the package.
    retry.DownloadStarted(now);
    retry.Failed(fault, now);
  }
  return pauses;
}

TEST(PackageRetryTest, FailuresPauseDoublingToAMinuteAndEndAfterSixWithTheReason) {
  const struct {
    PackageFault fault;
    const char* reason;
  } rows[] = {
      {PackageFault::DownloadFailed, "试卷下载失败"},
      {PackageFault::Refused, "试卷校验失败"},
      {PackageFault::UnpackFailed, "试卷无法解开"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reason);
    PackageRetry retry;
    retry.Name(u"http://invigilator/exam_1001.zip", u"0123");
    EXPECT_EQ(Narrow(retry.Notice()), "") << "nothing has failed yet";
    const Clock::time_point start = Clock::now();
    const std::vector<std::chrono::milliseconds> pauses = PausesUntilGivenUp(retry, row.fault, start);
    // The pause starts at 2000 ms and doubles after each failure, so the fifth pause is 2000 × 2^4
    // = 32000 ms; the sixth failure gives up instead of pausing again.
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{2000ms, 4000ms, 8000ms, 16000ms, 32000ms}));
    EXPECT_TRUE(retry.GaveUp());
    // Even a day later MayTry stays false.
    EXPECT_FALSE(retry.MayTry(start + 24h)) << "given up for good";
    EXPECT_EQ(Narrow(retry.Notice()), std::string(row.reason) + "，请联系监考老师。");
    EXPECT_EQ(retry.NextLook(start + 24h), PackageRetry::kGaveUpLook);
  }
}

TEST(PackageRetryTest, ThePageIsToldToLookAgainWhenThePauseEnds) {
  PackageRetry retry;
  retry.Name(u"http://invigilator/exam_1001.zip", u"0123");
  Clock::time_point now = Clock::now();
  retry.Failed(PackageFault::DownloadFailed, now);
  EXPECT_EQ(Narrow(retry.Notice()), "试卷下载失败，稍后自动重试……");
  // NextLook gives the time left in the current pause, which is the whole 2000 ms because the
  // failure was made at `now`.
  EXPECT_EQ(retry.NextLook(now), 2000ms) << "the page looks again when the pause ends";
  // This adds kMaxFailures - 2 failures to the first one, one short of giving up. That makes the
  // last pause 32000 ms, and no DownloadStarted is needed for a download failure to count.
  for (int i = 1; i < PackageRetry::kMaxFailures - 1; ++i) retry.Failed(PackageFault::DownloadFailed, now);
  EXPECT_EQ(retry.NextLook(now), 32000ms);
}

TEST(PackageRetryTest, AnotherPackageOrASuccessStartsAfresh) {
  PackageRetry retry;
  const Clock::time_point now = Clock::now();
  retry.Name(u"http://invigilator/exam_1001.zip", u"0123");
  PausesUntilGivenUp(retry, PackageFault::Refused, now);
  // Naming the same URL and MD5 again keeps the failure state.
  retry.Name(u"http://invigilator/exam_1001.zip", u"0123");
  EXPECT_TRUE(retry.GaveUp()) << "the same package named again stays given up";
  // A changed second argument clears that state.
  retry.Name(u"http://invigilator/exam_1001.zip", u"4567");
  EXPECT_FALSE(retry.GaveUp()) << "a new MD5 is another package";
  EXPECT_TRUE(retry.MayTry(now));
  EXPECT_EQ(Narrow(retry.Notice()), "");

  retry.Failed(PackageFault::UnpackFailed, now);
  // Succeeded clears both the pending pause and the notice.
  retry.Succeeded();
  EXPECT_TRUE(retry.MayTry(now));
  EXPECT_EQ(Narrow(retry.Notice()), "");

  retry.DownloadStarted(now);
  // The download started for the earlier package is dropped when another package is named.
  retry.Name(u"http://invigilator/exam_1002.zip", u"89ab");
  EXPECT_FALSE(retry.DownloadGone()) << "the old package's download is not the new one's failure";
}

// A package left by an earlier run or an earlier exam that the checks
// refuse is fetched at once: only one this run fetched counts as failed.
TEST(PackageRetryTest, ARefusedPackageCountsOnlyOnceThisRunFetchedIt) {
  PackageRetry retry;
  retry.Name(u"http://invigilator/exam_1001.zip", u"0123");
  const Clock::time_point now = Clock::now();
  // No fetch was started in this run, so the refusal adds no failure, no pause and no notice.
  retry.Failed(PackageFault::Refused, now);
  EXPECT_TRUE(retry.MayTry(now));
  EXPECT_EQ(Narrow(retry.Notice()), "");
  retry.DownloadStarted(now);
  retry.Failed(PackageFault::Refused, now);
  EXPECT_FALSE(retry.MayTry(now));
  EXPECT_EQ(Narrow(retry.Notice()), "试卷校验失败，稍后自动重试……");
  // A second refusal after the same fetch is not counted, so the pause stays 2000 ms instead of
  // 4000 ms.
  retry.Failed(PackageFault::Refused, now);
  EXPECT_EQ(retry.NextLook(now), 2000ms) << "a refusal is counted once per fetch";
}

TEST(PackageRetryTest, ADiskWithoutRoomIsNoFailureOfThePackageAndIsLookedAtAgainSoon) {
  PackageRetry retry;
  retry.Name(u"http://invigilator/exam_1001.zip", u"0123");
  const Clock::time_point now = Clock::now();
  // Eighteen NoRoom faults add nothing to the failure count, so the retry never gives up.
  for (int i = 0; i < 3 * PackageRetry::kMaxFailures; ++i) retry.Failed(PackageFault::NoRoom, now);
  EXPECT_FALSE(retry.GaveUp());
  EXPECT_TRUE(retry.MayTry(now)) << "the check for room is made at each look";
  EXPECT_EQ(Narrow(retry.Notice()), "磁盘空间不足，无法解开试卷，请联系监考老师。");
  // A missing-room fault uses the fixed kNoRoomLook interval instead of the doubling pause.
  EXPECT_EQ(retry.NextLook(now), PackageRetry::kNoRoomLook);
  retry.Succeeded();
  EXPECT_EQ(Narrow(retry.Notice()), "");
}

// A download is watched in windows: each must bring enough bytes, however
// they come (nothing at all, or a byte now and then).
TEST(PackageRetryTest, ADownloadThatBringsTooLittleInAWindowIsStalled) {
  const struct {
    const char* name;
    std::uint64_t bytesPerSecond;
    bool stalled;
  } rows[] = {
      {"silent", 0, true},
      {"a byte every half second", 2, true},
      {"just under the window's least", PackageRetry::kStallBytes / 30 - 1, true},
      {"a slow network", 64 * 1024, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PackageRetry retry;
    retry.Name(u"http://invigilator/exam_1001.zip", u"0123");
    const Clock::time_point start = Clock::now();
    retry.DownloadStarted(start);
    bool stalled = false;
    Clock::time_point now = start;
    // Each step reports the total bytes received up to that second, for at most 95 seconds, and
    // stops at the first stall.
    for (int second = 1; second <= 95 && !stalled; ++second) {
      now = start + std::chrono::seconds(second);
      stalled = retry.Stalled(row.bytesPerSecond * second, now);
    }
    EXPECT_EQ(stalled, row.stalled);
    if (row.stalled) {
      // The stall must be seen within one window plus the one-second step.
      EXPECT_LE(now - start, PackageRetry::kStallWindow + 1s) << "ended after one window";
      retry.Failed(PackageFault::DownloadFailed, now);
      // Stalled has already ended the download, so the failure that follows does not report it
      // again through DownloadGone.
      EXPECT_FALSE(retry.DownloadGone()) << "an ended download is not counted twice";
      EXPECT_EQ(Narrow(retry.Notice()), "试卷下载失败，稍后自动重试……");
    }
  }
}

TEST(PackageRetryTest, ADownloadThatEndedIsSeenOnce) {
  PackageRetry retry;
  retry.Name(u"http://invigilator/exam_1001.zip", u"0123");
  EXPECT_FALSE(retry.DownloadGone()) << "none was started";
  retry.DownloadStarted(Clock::now());
  // DownloadGone reports a started download once and then clears it, so the next call is false.
  EXPECT_TRUE(retry.DownloadGone());
  EXPECT_FALSE(retry.DownloadGone());
}

}  // namespace
