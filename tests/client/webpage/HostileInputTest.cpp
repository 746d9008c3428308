// Answers of any shape from the invigilator machine and page messages of any
// shape reach the real page host and the API client: each is answered or
// refused, and none ends the client. The page's requests go through the real
// browser and page bridge; the answers come from the simulator's faults.

#include "client/proxy/ProxyReply.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/session/ZUser.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"
#include "tests/client/webpage/PageHostFixture.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

#include <set>
#include <string>

namespace {

std::string Narrow(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

// A fault that answers every path of the simulator with `value` as the body.
std::string AnswerWith(const std::string& jsonValue) {
  return R"({"path":"*","mode":"json","value":)" + jsonValue + "}";
}
std::string RawAnswer(const std::string& body) {
  return R"({"path":"*","mode":"raw","body":)" + JsonWriteCompact(Json::Value(body)) + "}";
}

class HostileInputTest : public PageHostFixture {
 protected:
  // Sends every page request that reaches the invigilator machine; the four
  // proxy requests each call their page function once (the submission
  // calls "fail" only when it is refused).
  static void SendEveryPageRequest() {
    SendFromPage(400, R"({"method":"heartbeat","callBack":"hb"})");
    SendFromPage(400, R"({"method":"getexam","callBack":"getexamCb"})");
    SendFromPage(400, R"({"method":"getcatalogue","callBack":"cb"})");
    SendFromPage(400, R"({"method":"isresource","callBack":"cb"})");
    SendFromPage(14, R"({"startIndex":"3","currentIndex":"4"})");
    SendFromPage(13, R"({"json":"{\"moduleId\":15,\"sessionId\":\"S-1\"}","callback":"fail"})");
  }
};

// Every answer shape the client may meet, for every request: the texts that
// come back are the system's own, and numbers that do not fit are refused.
TEST_F(HostileInputTest, AnswersOfAnyShapeAreReadWithoutEndingTheClient) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* name;
    std::string fault;
  } const cases[] = {
      {"an array", AnswerWith("[]")},
      {"a string", AnswerWith(R"("ok")")},
      {"a number", AnswerWith("42")},
      {"true", AnswerWith("true")},
      {"null", AnswerWith("null")},
      {"data a string", AnswerWith(R"({"ret":0,"errcode":0,"msg":"success","data":"x"})")},
      {"data an array", AnswerWith(R"({"ret":0,"errcode":0,"msg":"success","data":[1,2]})")},
      {"codes beyond 32 bits", AnswerWith(R"({"ret":4294967296,"errcode":4294967296,"msg":"success","data":{}})")},
      {"members of other kinds",
       AnswerWith(R"({"ret":0,"errcode":0,"msg":"success","data":{"userId":"1001","realName":[1],)"
                  R"("examStatus":"x","workId":{},"examData":[1]}})")},
      {"numbers beyond 32 bits",
       AnswerWith(R"({"ret":0,"errcode":0,"msg":"success","data":{"userId":4294968297,"examStatus":1e20,)"
                  R"("examData":{"moduleId":"99999999999","downLoadUrl":"a\u0000b.zip","md5":[1]}}})")},
      {"ids with control characters",
       AnswerWith(R"({"ret":0,"errcode":0,"msg":"success","data":{"userId":1001,"workId":"W\u0000x",)"
                  R"("examData":{"downLoadUrl":"p\u0007.zip","packageId":"P\u0000","versionId":"1\n2",)"
                  R"("parentVersionId":"..","cId":"c"}}})")},
      {"deep nesting", RawAnswer(deep)},
      {"cut JSON", RawAnswer(R"({"ret":0,"errcode":0,"msg":"succ)")},
      {"not JSON", RawAnswer("<html>busy</html>")},
      {"a body above 32 MiB", AnswerWith(JsonWriteCompact(Json::Value(std::string(33u << 20, 'x'))))},
      {"headers cut short", R"({"path":"*","mode":"cutheaders"})"},
      {"body cut short", R"({"path":"*","mode":"cutbody"})"},
      {"chunked body", R"({"path":"*","mode":"chunked","chunk":3})"},
      {"slow body", R"({"path":"*","mode":"slowbody","chunk":400,"pause":0.05})"},
      {"lost reply", R"({"path":"*","mode":"losereply"})"},
  };
  const std::set<std::string> resultTexts = {"success", Narrow(proxy_text::kNoReply), Narrow(proxy_text::kNotJson),
                                             Narrow(proxy_text::kBadFormat),
                                             "没有查询到您的考号信息，请检查输入是否正确。"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim().SetFault(c.fault);
    sUserDetail user;
    user.userId = 77;
    const std::string info = Narrow(ZProxyProtocol::GetInstance()->GetUserInfo(u"20230101", user));
    EXPECT_EQ(resultTexts.count(info), 1u) << info;
    if (info != "success") {
      EXPECT_EQ(user.userId, 77) << "a refused answer changes nothing";
    }
    int status = -1;
    const std::string exam = Narrow(ZProxyProtocol::GetInstance()->GetExamStatus(status));
    EXPECT_EQ(resultTexts.count(exam), 1u) << exam;
    if (exam != "success") {
      EXPECT_EQ(status, 0) << exam;
    }
    const std::size_t before = Calls().size();
    SendEveryPageRequest();
    EXPECT_GE(Calls(before + 4).size(), before + 4) << "every proxy request was answered";
    Sim().Reset();
  }

  // The named cases with their exact outcome.
  Sim().SetFault(AnswerWith(R"({"ret":0,"errcode":0,"msg":"success","data":{"userId":4294968297}})"));
  sUserDetail user;
  EXPECT_EQ(ZProxyProtocol::GetInstance()->GetUserInfo(u"20230101", user), proxy_text::kBadFormat);
  Sim().SetFault(AnswerWith(R"({"ret":0,"errcode":0,"msg":"success","data":{"userId":1e20}})"));
  EXPECT_EQ(ZProxyProtocol::GetInstance()->GetUserInfo(u"20230101", user), proxy_text::kBadFormat);
  Sim().SetFault(AnswerWith(R"({"ret":0,"errcode":0,"msg":"success","data":{"userId":"1001"}})"));
  EXPECT_EQ(ZProxyProtocol::GetInstance()->GetUserInfo(u"20230101", user), proxy_text::kBadFormat);
  EXPECT_EQ(user.userId, 0) << "never logged in as somebody else";
  Sim().SetFault(AnswerWith(R"({"ret":0,"errcode":4294967296,"msg":"success","data":{"examStatus":203}})"));
  int status = -1;
  EXPECT_EQ(ZProxyProtocol::GetInstance()->GetExamStatus(status), proxy_text::kBadFormat);
  EXPECT_EQ(status, 0);
  for (const char* body : {"[]", R"("ok")", "42", "true"}) {
    Sim().SetFault(AnswerWith(body));
    EXPECT_EQ(ZProxyProtocol::GetInstance()->GetExamStatus(status), proxy_text::kBadFormat) << body;
  }
}

// Page messages of any shape: refused where a number does not fit 32 bits or
// an id holds a control character, handled where they are sound.
TEST_F(HostileInputTest, PageMessagesOfAnyShapeAreHandledOrRefused) {
  SetSampleWork();

  // A session id with a zero byte names no file; it does not cut the name
  // so that a later session is taken for a duplicate.
  SendFromPage(15, R"({"json":"{\"sessionId\":\"a\\u0000b\"}"})");
  SendFromPage(15, R"({"json":"{\"sessionId\":\"a\"}","n":1})");
  SendFromPage(15, R"({"json":"{\"sessionId\":\"a\\u0007\"}"})");
  std::vector<std::string> caches;
  for (const auto& entry : std::filesystem::directory_iterator(AudioDir())) {
    caches.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(caches, std::vector<std::string>{"W1001_1001_a_submit.config"});

  // Positions beyond 32 bits are refused; the largest one that fits is
  // reported one higher, never negative.
  for (const char* index : {"2147483648", "99999999999999999999", "-2147483649"}) {
    SendFromPage(14, std::string(R"({"startIndex":")") + index + R"("})");
  }
  EXPECT_TRUE(RequestsTo("/proxy/user/update/progress").empty());
  SendFromPage(14, R"({"startIndex":"2147483647"})");
  const std::vector<Json::Value> progress = RequestsTo("/proxy/user/update/progress");
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]["query"].asString(), "userId=1001&progress=2147483648");

  // A submission whose module id does not fit is not sent.
  SendFromPage(13, R"({"json":"{\"moduleId\":\"99999999999\",\"sessionId\":\"S\"}","callback":"fail"})");
  EXPECT_TRUE(RequestsTo("/proxy/v1/evora/submitWork").empty());
  EXPECT_TRUE(RequestsTo("/proxy/listenspeak/submit").empty());

  // Shapes of parameters that are no request at all.
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  for (const std::string& param :
       {deep, std::string(R"({"method":"nosuch","callBack":")") + std::string(1 << 20, 'x') + "\"}",
        std::string(R"({"method":["getexam"],"callBack":"cb"})"),
        std::string(R"({"method":"getexam","callBack":"cb","extra":)") + deep + "}"}) {
    SendFromPage(400, param);
  }
  for (int type : {12, 13, 14, 15, 203, 410}) SendFromPage(type, deep);
  SendFromPage(410, R"({"method":"recordaudio","callBack":"cb","timer":1e20})");
  SendFromPage(410, R"({"method":"playaudio","callBack":"cb","audiopath":"../../../../etc/passwd"})");
  EXPECT_TRUE(s_recordRequests.empty());
  EXPECT_TRUE(s_playRequests.empty());
  EXPECT_TRUE(RequestsTo("/proxy/user/getUserWorks").empty());
}

}  // namespace
