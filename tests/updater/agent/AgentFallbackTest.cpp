// The process-wide switch to WinHTTP after a slow WinINet failure. It never
// resets, so this test has a process of its own.

#include <gtest/gtest.h>

#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"
#include "tests/updater/UpdateServer.h"
#include "updater/agent/AgentHttpGet.h"

namespace {

using testing_support::TempDir;
using testing_support::UpdateServer;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(AgentFallback, SlowWinInetFailureSendsLaterCallsStraightToWinHttp) {
  TempDir dir;
  testing_support::WriteBytes(dir / "agent", "{\"ret\":0}");
  UpdateServer server(dir.Path().string());
  CString url = text::CStringFromUtf8(server.Url("/agent"));

  server.Fault("/agent", "slowstatus:6500:500", 1);
  EXPECT_EQ(AgentHttpGet(url), "{\"ret\":0}");  // the WinHTTP attempt answered
  EXPECT_TRUE(WinHttpFallbackActive());
  EXPECT_EQ(Count(server.Log(), "\"path\": \"/agent\""), 2u);

  server.Clear();
  EXPECT_EQ(AgentHttpGet(url), "{\"ret\":0}");
  EXPECT_EQ(Count(server.Log(), "\"path\": \"/agent\""), 1u);
}

}  // namespace
