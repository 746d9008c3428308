// The progress arithmetic the installer's and the uninstaller's bars share,
// on plain numbers: the fill is truncated and held below the bar's end, the
// percentage truncated.

#include <gtest/gtest.h>

#include "setup_common/window/ZInstallProgressUI.h"

namespace {

struct FillCase {
  const char* name;
  WPARAM done;
  LPARAM total;
  int barWidth;
  int largestFill;
  int fill;
};

TEST(SetupProgress, FillWidthIsTruncatedAndHeldAtTheLargestFill) {
  const FillCase cases[] = {
      {"nothing done", 0, 100, 520, 515, 0},
      {"half", 50, 100, 520, 515, 260},
      {"a fraction of a pixel is dropped", 99, 100, 520, 515, 514},
      {"exactly the largest fill", 515, 520, 520, 515, 515},
      {"one pixel past the largest fill", 516, 520, 520, 515, 515},
      {"all done stops at the largest fill", 100, 100, 520, 515, 515},
      {"the uninstaller's bar", 1, 4, 450, 443, 112},
      {"the uninstaller's bar full", 4, 4, 450, 443, 443},
  };
  for (const FillCase& c : cases) {
    EXPECT_EQ(SetupFillWidth(c.done, c.total, c.barWidth, c.largestFill), c.fill) << c.name;
  }
}

TEST(SetupProgress, PercentIsTruncated) {
  EXPECT_EQ(SetupPercent(0, 3), 0);
  EXPECT_EQ(SetupPercent(1, 3), 33);
  EXPECT_EQ(SetupPercent(2, 3), 66);
  EXPECT_EQ(SetupPercent(3, 3), 100);
  // Counts beyond 32 bits stay exact.
  EXPECT_EQ(SetupPercent(WPARAM{3000000000}, LPARAM{4000000000}), 75);
}

}  // namespace
