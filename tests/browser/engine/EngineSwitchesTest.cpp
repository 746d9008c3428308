/*
 * Checks how EngineSwitches builds the engine's command line: switches the environment gave come
 * first, then a fixed set of our own, and the trailing --no-sandbox appears only when the second
 * argument is false.
 */
#include <gtest/gtest.h>

#include "browser/engine/EngineSwitches.h"

namespace {

using webvane::EngineSwitches;

TEST(EngineSwitchesTest, OursFollowWhatTheEnvironmentGaveAndTheSandboxStaysWhenPossible) {
  EXPECT_EQ(EngineSwitches("", true), "--process-per-site --lang=zh-CN --disable-logging --log-level=3");
  EXPECT_EQ(EngineSwitches("--no-sandbox", true),
            "--no-sandbox --process-per-site --lang=zh-CN --disable-logging --log-level=3");
  // With an empty environment and false, the same fixed switches come out with --no-sandbox added
  // at the end, after ours rather than before them.
  EXPECT_EQ(EngineSwitches("", false), "--process-per-site --lang=zh-CN --disable-logging --log-level=3 --no-sandbox");
}

}  // namespace
