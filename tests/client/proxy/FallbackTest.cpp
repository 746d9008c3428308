// The process-wide WinHTTP fallback of the GETs with fallback: set by a
// WinINet failure that took 6 s or more, never by a quick one. It stays set
// for the rest of the process, so these cases run in their own program and
// in this order.

#include "tests/client/proxy/ProxyFixture.h"

namespace {

constexpr const char* kWinInetAgent = "LumoStudent-PC-Zhttp-CInternetSession";
constexpr const char* kWinHttpAgent = "LumoUpStudent-pc";

using FallbackTest = ProxyFixture;

TEST_F(FallbackTest, AQuickFailureRetriesOverWinHttpButLeavesTheFlag) {
  Sim().SetFault(R"({"path":"/proxy/user/getUserWorks","mode":"close","count":1})");
  Json::Value works;
  EXPECT_EQ(Proxy().GetUserWorks(works), u"success");
  Json::Value all = Requests();
  ASSERT_GE(all.size(), 2u);
  EXPECT_NE(Header(all[0], "User-Agent").find(kWinInetAgent), std::string::npos);
  EXPECT_EQ(Header(all[all.size() - 1], "User-Agent"), kWinHttpAgent);

  Sim().Reset();
  EXPECT_EQ(Proxy().GetUserWorks(works), u"success");
  all = Requests();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(Header(all[0], "User-Agent").find(kWinInetAgent), std::string::npos)
      << "a quick failure does not switch the run to WinHTTP";
}

TEST_F(FallbackTest, ASlowFailureSendsEveryLaterGetStraightToWinHttp) {
  Sim().SetFault(R"({"path":"/proxy/user/getUserWorks","mode":"stall","seconds":7,"then":"close","count":1})");
  Json::Value works;
  EXPECT_EQ(Proxy().GetUserWorks(works), u"success");

  Sim().Reset();
  int status = 0;
  EXPECT_EQ(Proxy().GetExamStatus(status), u"success");
  EXPECT_EQ(Proxy().GetUserWorks(works), u"success");
  const Json::Value all = Requests();
  ASSERT_EQ(all.size(), 2u);
  for (const Json::Value& request : all) EXPECT_EQ(Header(request, "User-Agent"), kWinHttpAgent);

  // The short calls are not GETs with fallback: they stay on WinINet.
  Sim().Reset();
  EXPECT_EQ(Proxy().Connect(), u"success");
  EXPECT_NE(Header(LastRequest(), "User-Agent").find(kWinInetAgent), std::string::npos);
}

}  // namespace
