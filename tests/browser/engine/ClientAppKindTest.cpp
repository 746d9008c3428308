/*
 * Checks how the process kind is read from the command line.
 */
#include <gtest/gtest.h>

#include "browser/engine/ClientAppKind.h"

namespace {

using client::ClientAppKind;
using client::ClientAppKindFromCommandLine;

// Only an exact `--type=` or `-type=` switch counts. The first such switch decides, later ones are
// ignored, and nothing after `--` is read. The value compares case-sensitively, and any other or
// missing value means Other.
TEST(ClientAppKindTest, TheTypeSwitchDecidesTheProcessKind) {
  const struct {
    std::vector<std::string> args;
    ClientAppKind kind;
  } cases[] = {
      {{}, ClientAppKind::ClientAppBrowser},
      {{"12345678"}, ClientAppKind::ClientAppBrowser},
      {{"[FromExitLogin]"}, ClientAppKind::ClientAppBrowser},
      {{"--typed=renderer"}, ClientAppKind::ClientAppBrowser},
      {{"type=renderer"}, ClientAppKind::ClientAppBrowser},
      {{"--", "--type=renderer"}, ClientAppKind::ClientAppBrowser},
      {{"--type=renderer"}, ClientAppKind::ClientAppRenderer},
      {{"--lang=zh-CN", "-type=renderer"}, ClientAppKind::ClientAppRenderer},
      {{"--type=gpu-process"}, ClientAppKind::ClientAppOther},
      {{"--type=zygote", "--type=renderer"}, ClientAppKind::ClientAppOther},
      {{"--type"}, ClientAppKind::ClientAppOther},
      {{"--type=Renderer"}, ClientAppKind::ClientAppOther},
  };
  for (const auto& c : cases) {
    // The arguments are joined only to show the command line when a case fails.
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(ClientAppKindFromCommandLine(c.args), c.kind) << line;
  }
}

}  // namespace
