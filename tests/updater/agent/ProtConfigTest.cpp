/*
 * Tests ProtConfig. LoadFrom reads Prot.json from a folder: defaults apply when the file is absent
 * or does not parse, a byte order mark is accepted, and an empty value is kept. ConnectAgent
 * fetches the connectagent reply from an UpdateServer serving the temporary folder and stores its
 * data only when the reply is accepted. AgentReplyForLog hides the key. ConnectAgentTest points
 * Prot.json at the server's /gateway/v1, and each test writes its reply file with Reply.
 */
#include "updater/agent/ProtConfig.h"

#include <gtest/gtest.h>

#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"
#include "tests/updater/UpdateServer.h"
#include "updater/agent/AgentHttpGet.h"

namespace {

using testing_support::PathText;
using testing_support::TempDir;
using testing_support::UpdateServer;
using testing_support::WriteBytes;

TEST(ProtConfigFile, DefaultsAndOverrides) {
  TempDir dir;
  ProtConfig none;
  none.LoadFrom(PathText(dir.Path()));
  EXPECT_EQ(none.GetAgentUrl(), ProtConfig::kDefaultAgentUrl);
  EXPECT_EQ(none.GetLoginServerUrl(), ProtConfig::kDefaultLoginServerUrl);

  // The first three bytes are the UTF-8 byte order mark. The URL must still be read with its
  // non-ASCII text intact, and the absent LoginServerUrl falls back to its default.
  WriteBytes(dir / "Prot.json", "\xEF\xBB\xBF{\"AgentUrl\":\"http://a/代理\"}");
  ProtConfig marked;
  marked.LoadFrom(PathText(dir.Path()));
  EXPECT_EQ(marked.GetAgentUrl(), u"http://a/代理");
  EXPECT_EQ(marked.GetLoginServerUrl(), ProtConfig::kDefaultLoginServerUrl);

  // An empty AgentUrl stays empty rather than taking the default, while a key that is present
  // overrides only its own default.
  WriteBytes(dir / "Prot.json", "{\"AgentUrl\":\"\",\"LoginServerUrl\":\"http://l\"}");
  ProtConfig emptied;
  emptied.LoadFrom(PathText(dir.Path()));
  EXPECT_EQ(emptied.GetAgentUrl(), u"");
  EXPECT_EQ(emptied.GetLoginServerUrl(), u"http://l");

  // Text that does not parse leaves the AgentUrl default in place.
  WriteBytes(dir / "Prot.json", "not json");
  ProtConfig broken;
  broken.LoadFrom(PathText(dir.Path()));
  EXPECT_EQ(broken.GetAgentUrl(), ProtConfig::kDefaultAgentUrl);
}

class ConnectAgentTest : public testing::Test {
 protected:
  // The server is built in the initialiser list because the body needs its port for the URL
  // written into Prot.json. dir is declared before server, so the folder exists when the server
  // starts.
  ConnectAgentTest() : server(dir.Path().string()) {
    WriteBytes(dir / "Prot.json", "{\"AgentUrl\":\"" + server.Url("/gateway/v1") + "\"}");
    config.LoadFrom(PathText(dir.Path()));
  }
  void Reply(const std::string& json) { WriteBytes(dir / "gateway" / "v1" / "connectagent", json); }

  TempDir dir;
  UpdateServer server;
  ProtConfig config;
};

TEST_F(ConnectAgentTest, SuccessStoresTheAgentInformation) {
  Reply(R"({"ret":0,"errcode":0,"msg":"success","data":{"brandid":"7","mirror":"http://mirror","key":"k1"}})");
  AgentInfo info;
  EXPECT_EQ(config.ConnectAgent(info), u"success");
  EXPECT_EQ(info.mirror, u"http://mirror");
  EXPECT_EQ(info.brandId, u"7");
  EXPECT_EQ(config.GetAgentInfo().key, u"k1");
  EXPECT_FALSE(WinHttpFallbackActive());
}

struct ReplyCase {
  const char* reply;
  const char16_t* result;
};

// Every reply below is refused, and the expected result text differs from case to case. Even a
// reply with ret 0 and a mirror in its data is refused, so neither the passed info nor the stored
// information may gain a mirror. errcode 27 and 17, and text that is not JSON, give the same
// result text. Another errcode, or a nonzero ret, passes the server's msg through.
TEST_F(ConnectAgentTest, RefusedRepliesKeepThePreviousInformation) {
  const ReplyCase cases[] = {
      {R"({"ret":0,"errcode":0,"msg":"Success","data":{"mirror":"x"}})", u"Success"},
      {R"({"ret":3,"errcode":27,"msg":"bad token"})", u"JSON解析失败"},
      {R"({"ret":3,"errcode":17,"msg":"bad token"})", u"JSON解析失败"},
      {R"({"ret":3,"errcode":5,"msg":"服务器忙"})", u"服务器忙"},
      {R"({"ret":1,"errcode":0,"msg":"success"})", u"success"},
      {R"({"ret":0,"errcode":0})", u"服务器应答格式错误"},
      {R"({"ret":0,"errcode":0,"msg":"success"})", u"服务器应答格式错误"},
      {"<html>", u"JSON解析失败"},
  };
  for (const ReplyCase& c : cases) {
    Reply(c.reply);
    AgentInfo info;
    EXPECT_EQ(config.ConnectAgent(info), c.result) << c.reply;
    EXPECT_EQ(info.mirror, u"") << c.reply;
    EXPECT_EQ(config.GetAgentInfo().mirror, u"") << c.reply;
  }
}

TEST_F(ConnectAgentTest, FastFailureTriesWinHttpAndKeepsWinInetFirst) {
  // No reply file: both attempts get 404, quickly.
  AgentInfo info;
  EXPECT_EQ(config.ConnectAgent(info), u"JSON解析失败");  // the result text does not parse
  EXPECT_FALSE(WinHttpFallbackActive());
  std::string log = server.Log();
  // Finding the path a second time after the first match shows that the request was sent twice.
  size_t first = log.find("/gateway/v1/connectagent");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find("/gateway/v1/connectagent", first + 1), std::string::npos);  // the second attempt
}

// With an empty agent URL the test requires only a result other than success and an untouched
// mirror.
TEST_F(ConnectAgentTest, EmptyAgentUrlFails) {
  WriteBytes(dir / "Prot.json", "{\"AgentUrl\":\"\"}");
  ProtConfig empty;
  empty.LoadFrom(PathText(dir.Path()));
  AgentInfo info;
  CString result = empty.ConnectAgent(info);
  EXPECT_NE(result, u"success");
  EXPECT_EQ(info.mirror, u"");
}

// The key's value must be gone from the logged text while the other fields keep their JSON form.
// Text that is not JSON passes through unchanged.
TEST(AgentReplyForLog, MasksTheKey) {
  std::string logged = AgentReplyForLog(R"({"ret":0,"data":{"key":"secret","mirror":"m"}})");
  EXPECT_EQ(logged.find("secret"), std::string::npos);
  EXPECT_NE(logged.find("\"mirror\":\"m\""), std::string::npos);
  EXPECT_EQ(AgentReplyForLog("not json"), "not json");
}

}  // namespace
