// Every operation's request as the simulator records it, and the answer
// handling of the API client.

#include "tests/client/proxy/ProxyFixture.h"

#include "foundation/log/CLogFile.h"

#include <thread>
#include <vector>

namespace {

constexpr const char* kWinInetAgent = "LumoStudent-PC-Zhttp-CInternetSession";

using ZProxyProtocolTest = ProxyFixture;

// The test expects the base URL to be the loopback address plus the simulator's port, and
// GetPackageUrl to append the filename to it without sending anything.
TEST_F(ZProxyProtocolTest, BaseUrlComesFromTheSettingsFile) {
  ZProxyProtocol::GetInstance();
  EXPECT_EQ(ZProxyProtocol::GetApiBaseUrl(), u"http://127.0.0.1:" + CString(text::Utf16FromUtf8(Sim().PortText())));
  EXPECT_EQ(Proxy().GetPackageUrl(u"exam_1001.zip"),
            ZProxyProtocol::GetApiBaseUrl() + u"/proxy/package/downloadFile?filename=exam_1001.zip");
  // The filename is percent-encoded, so "a b&c.zip" becomes "a%20b%26c.zip": the space turns into
  // %20 and the & into %26, and the name cannot add a second query parameter.
  EXPECT_EQ(Proxy().GetPackageUrl(u"a b&c.zip"),
            ZProxyProtocol::GetApiBaseUrl() + u"/proxy/package/downloadFile?filename=a%20b%26c.zip");
  EXPECT_TRUE(Requests().empty()) << "the package URL needs no request";
}

TEST_F(ZProxyProtocolTest, GetRequestsAsRecorded) {
  // Each case names one GET call and the path and raw query the simulator must record. Progress
  // text is encoded with + for blanks and UTF-8 percent escapes, so "第 2 题" becomes
  // "%E7%AC%AC+2+%E9%A2%98". The package URL instead writes a blank as %20.
  struct Case {
    const char* name;
    std::function<CString()> call;
    const char* path;
    const char* query;
  } cases[] = {
      {"status code", [] { return Proxy().UpdateStatusCode(701); }, "/proxy/user/update/statusCode",
       "userId=1001&statusCode=701"},
      {"is download", [] { return Proxy().UpdateIsDownload(301); }, "/proxy/user/update/isDownload",
       "userId=1001&isDownload=301"},
      {"is finish", [] { return Proxy().UpdateIsFinish(402); }, "/proxy/user/update/isFinish",
       "userId=1001&isFinish=402"},
      {"connect", [] { return Proxy().Connect(); }, "/proxy/connect", ""},
      {"progress", [] { return Proxy().UpdateProgress(u"5"); }, "/proxy/user/update/progress",
       "userId=1001&progress=5"},
      {"progress text", [] { return Proxy().UpdateProgress(u"第 2 题"); }, "/proxy/user/update/progress",
       "userId=1001&progress=%E7%AC%AC+2+%E9%A2%98"},
      {"works",
       [] {
         // The reply value is only an output; the case checks the request alone.
         Json::Value v;
         return Proxy().GetUserWorks(v);
       },
       "/proxy/user/getUserWorks", "userId=1001"},
      {"exam status",
       [] {
         int s = 0;
         return Proxy().GetExamStatus(s);
       },
       "/proxy/user/examStatus", "userId=1001"},
      {"user info",
       [] {
         // The query carries the student number as userId and an appVersionId with an empty value.
         sUserDetail u;
         return Proxy().GetUserInfo(u"20230101", u);
       },
       "/proxy/user/getUserInfo", "userId=20230101&appVersionId="},
  };
  for (const Case& c : cases) {
    // Reset clears the recorded requests, so each case sees only the request its own call made.
    Sim().Reset();
    EXPECT_EQ(c.call(), u"success") << c.name;
    const Json::Value all = Requests();
    // ASSERT rather than EXPECT, because all[0] below needs at least one entry.
    ASSERT_EQ(all.size(), 1u) << c.name;
    EXPECT_EQ(all[0]["method"].asString(), "GET") << c.name;
    EXPECT_EQ(all[0]["path"].asString(), c.path) << c.name;
    EXPECT_EQ(all[0]["query"].asString(), c.query) << c.name;
    EXPECT_NE(Header(all[0], "User-Agent").find(kWinInetAgent), std::string::npos) << c.name;
    // These GETs carry the form content type even though the body stays empty.
    EXPECT_EQ(Header(all[0], "Content-Type"), "application/x-www-form-urlencoded") << c.name;
    EXPECT_EQ(all[0]["body"].asString(), "") << c.name;
  }
}

// Values from outside are encoded before they go into the query. "2023&userId=1#x y" arrives as
// "2023%26userId%3D1%23x%20y", so it cannot add a second userId or a fragment.
TEST_F(ZProxyProtocolTest, OutsideValuesCannotChangeTheQuery) {
  sUserDetail user;
  Proxy().GetUserInfo(u"2023&userId=1#x y", user);
  EXPECT_EQ(LastRequest()["query"].asString(), "userId=2023%26userId%3D1%23x%20y&appVersionId=");
  Json::Value reply;
  // SubmitWork takes the sessionId from the JSON body. "S 1&a=b" becomes "S%201%26a%3Db". Its key
  // is the lowercase "userid", unlike the "userId" used by GetUserInfo.
  Proxy().SubmitWork(u"{\"sessionId\":\"S 1&a=b\"}", reply);
  EXPECT_EQ(LastRequest()["query"].asString(), "userid=1001&sessionId=S%201%26a%3Db");
}

// The heartbeat is the one call checked here that POSTs JSON. Its body names the student and nests
// the computer's details under "param".
TEST_F(ZProxyProtocolTest, HeartbeatPostsTheStudentAndComputer) {
  EXPECT_EQ(ReportUserStatus(), u"success");
  const Json::Value request = LastRequest();
  EXPECT_EQ(request["method"].asString(), "POST");
  EXPECT_EQ(request["path"].asString(), "/proxy/user/status");
  EXPECT_EQ(Header(request, "Content-Type"), "application/json");
  Json::Value body;
  ASSERT_TRUE(JsonParse(request["body"].asString(), body));
  EXPECT_EQ(body["userId"].asString(), "1001");
  EXPECT_EQ(body["studentNo"].asString(), "20230101");
  EXPECT_EQ(body["userName"].asString(), "张小明");
  // Host name and system depend on the machine running the test, so only non-emptiness is checked;
  // pcVersion only has to be present.
  EXPECT_FALSE(body["param"]["hostName"].asString().empty());
  EXPECT_FALSE(body["param"]["pcSystem"].asString().empty());
  EXPECT_TRUE(body["param"].isMember("pcVersion"));
  // A final newline shows the body was written in the styled layout, not the compact one.
  EXPECT_EQ(request["body"].asString().back(), '\n') << "styled layout";
}

// Expected values come from the simulator's student table. The third class name, "-八年级二班", must
// come through with its leading dash unchanged.
TEST_F(ZProxyProtocolTest, UserInfoFillsTheRecord) {
  struct Case {
    const char16_t* number;
    const char16_t* className;
    const char16_t* loginStatus;
    int userId;
  } cases[] = {
      {u"20230101", u"七年级", u"501", 1001},
      {u"20230102", u"七年级", u"502", 1002},
      {u"20230103", u"-八年级二班", u"501", 1003},
  };
  for (const Case& c : cases) {
    sUserDetail user;
    ASSERT_EQ(Proxy().GetUserInfo(c.number, user), u"success");
    EXPECT_EQ(user.className, c.className);
    EXPECT_EQ(user.loginStatus, c.loginStatus);
    EXPECT_EQ(user.userId, c.userId);
    EXPECT_EQ(user.studentNo, c.number);
    // GetUserInfo leaves userIdText empty even though it fills userId.
    EXPECT_TRUE(user.userIdText.IsEmpty()) << "the caller sets it";
  }
  sUserDetail user;
  ASSERT_EQ(Proxy().GetUserInfo(u"20230101", user), u"success");
  EXPECT_EQ(user.realName, u"张小明");
  EXPECT_EQ(user.passWord, u"zx0101");
  EXPECT_EQ(user.schoolName, u"实验中学");
}

// An unknown number returns the lookup text as the result, and the record passed in is left as it
// was.
TEST_F(ZProxyProtocolTest, UnknownStudentGivesTheLookupText) {
  sUserDetail user;
  user.realName = u"unchanged";
  EXPECT_EQ(Proxy().GetUserInfo(u"99999999", user), u"没有查询到您的考号信息，请检查输入是否正确。");
  EXPECT_EQ(user.realName, u"unchanged");
}

// Each row sets one fault on every path and checks three calls. With ret and errcode 0,
// GetUserWorks succeeds even when msg is "fail", while Connect returns msg itself. errcode 5 gives
// the error-code text for works and "busy" for Connect. UpdateStatusCode reports success for any
// reply, even HTML. An empty body or a failed request gives the connect-failure text. A reply
// without "data" fails only GetUserWorks.
TEST_F(ZProxyProtocolTest, AnswerCheckAgainstTheSimulator) {
  struct Case {
    const char* fault;
    const char16_t* works;       // GetUserWorks
    const char16_t* connect;     // Connect (ret, errcode, msg)
    const char16_t* statusCode;  // UpdateStatusCode (any reply)
  } cases[] = {
      {R"({"path":"*","mode":"raw","body":"{\"ret\":0,\"errcode\":0,\"msg\":\"SUCCESS\",\"data\":{}}"})", u"success",
       u"SUCCESS", u"success"},
      {R"({"path":"*","mode":"raw","body":"{\"ret\":0,\"errcode\":0,\"msg\":\"fail\",\"data\":{}}"})", u"success",
       u"fail", u"success"},
      {R"({"path":"*","mode":"error","ret":0,"errcode":5,"msg":"busy"})", u"返回错误码", u"busy", u"success"},
      {R"({"path":"*","mode":"wrongtypes"})", u"监考机API服务应答数据格式错误", u"监考机API服务应答数据格式错误",
       u"success"},
      {R"({"path":"*","mode":"raw","body":"{\"ret\":0,\"errcode\":0,\"msg\":\"success\"}"})",
       u"监考机API服务应答数据格式错误", u"success", u"success"},
      {R"({"path":"*","mode":"raw","body":""})", u"对监考机API服务的网络请求产生错误", u"连接监考机API服务器失败",
       u"连接监考机API服务器失败"},
      {R"({"path":"*","mode":"raw","body":"<html>oops</html>"})", u"对监考机API服务的网络请求产生错误",
       u"对监考机API服务的网络请求产生错误", u"success"},
      {R"({"path":"*","mode":"fail"})", u"对监考机API服务的网络请求产生错误", u"连接监考机API服务器失败",
       u"连接监考机API服务器失败"},
  };
  for (const Case& c : cases) {
    Sim().Reset();
    Sim().SetFault(c.fault);
    Json::Value works(12);
    EXPECT_EQ(Proxy().GetUserWorks(works), CString(c.works)) << c.fault;
    EXPECT_EQ(Proxy().Connect(), CString(c.connect)) << c.fault;
    EXPECT_EQ(Proxy().UpdateStatusCode(701), CString(c.statusCode)) << c.fault;
    if (CString(c.works) != u"success") {
      EXPECT_EQ(works, Json::Value(12)) << "kept on failure";
    }
  }
}

// "data" must be a JSON object; the array [1] gives the format-error text even though ret and
// errcode are 0.
TEST_F(ZProxyProtocolTest, UserInfoNeedsDataAsAnObject) {
  Sim().SetFault(R"({"path":"*","mode":"raw","body":"{\"ret\":0,\"errcode\":0,\"msg\":\"success\",\"data\":[1]}"})");
  sUserDetail user;
  EXPECT_EQ(Proxy().GetUserInfo(u"20230101", user), u"监考机API服务应答数据格式错误");
}

TEST_F(ZProxyProtocolTest, WorksAndExamStatus) {
  Json::Value works;
  ASSERT_EQ(Proxy().GetUserWorks(works), u"success");
  EXPECT_EQ(works["examData"]["downLoadUrl"].asString(), "exam_1001.zip");
  EXPECT_EQ(works["workId"].asString(), "W1001");

  // Starting at -1 shows that the first call really writes 202, the simulator's default.
  int status = -1;
  EXPECT_EQ(Proxy().GetExamStatus(status), u"success");
  EXPECT_EQ(status, 202);
  Sim().SetExamStatus(203);
  EXPECT_EQ(Proxy().GetExamStatus(status), u"success");
  EXPECT_EQ(status, 203);
  // This fault gives only a msg, and GetExamStatus returns that msg as its result.
  Sim().SetFault(R"({"path":"*","mode":"error","msg":"考试不存在"})");
  EXPECT_EQ(Proxy().GetExamStatus(status), u"考试不存在");
  // The error resets status from 203 to 0 instead of keeping the last value.
  EXPECT_EQ(status, 0) << "an answer error resets the status";
}

TEST_F(ZProxyProtocolTest, UploadSendsTheFieldsAndTheFile) {
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "answer_1.mp3", std::string("ID3\x03\0\0mp3 bytes", 16));
  sAnswerAudio answer;
  answer.UUID = u"a b";
  answer.versionId = u"12";
  answer.parentVersionId = u"10";
  answer.CorrectionRule = u"I like reading. 我喜欢读书";
  answer.scores = 85.5f;
  answer.AudioFile = CString(text::Utf16FromUtf8((dir / "answer_1.mp3").string()));
  EXPECT_EQ(Proxy().UploadListenFile(answer), u"success");
  // UploadListenFile changes the caller's record in place, so "a b" is "ab" afterwards.
  EXPECT_EQ(answer.UUID, u"ab") << "blanks leave the caller's record";
  const Json::Value request = LastRequest();
  EXPECT_EQ(request["method"].asString(), "POST");
  EXPECT_EQ(request["path"].asString(), "/proxy/listenfile/correct");
  EXPECT_EQ(request["query"].asString(), "userid=1001&sessionId=a%20b&appVersionId=");
  // rfind with position 0 is a prefix test; the boundary after the prefix is not fixed, so it is
  // not compared.
  EXPECT_EQ(Header(request, "Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  const Json::Value& fields = request["form"]["fields"];
  EXPECT_EQ(fields["userid"].asString(), "1001");
  EXPECT_EQ(fields["sessionId"].asString(), "ab");
  EXPECT_EQ(fields["versionId"].asString(), "12");
  EXPECT_EQ(fields["parentVersionId"].asString(), "10");
  // The score is written with two decimals, so 85.5f becomes "85.50".
  EXPECT_EQ(fields["refScore"].asString(), "85.50");
  EXPECT_EQ(fields["refAnswer"].asString(), "I like reading. 我喜欢读书");
  ASSERT_EQ(request["form"]["files"].size(), 1u);
  EXPECT_EQ(request["form"]["files"][0]["name"].asString(), "voice");
  EXPECT_EQ(request["form"]["files"][0]["filename"].asString(), "answer_1.mp3");
  EXPECT_EQ(request["form"]["files"][0]["size"].asInt(), 16);
}

// A missing audio file fails before any request is sent and returns the connect-failure text.
TEST_F(ZProxyProtocolTest, UploadFailures) {
  sAnswerAudio missing;
  missing.UUID = u"u";
  missing.AudioFile = u"/nonexistent/answer.mp3";
  EXPECT_EQ(Proxy().UploadListenFile(missing), u"连接监考机API服务器失败");
  EXPECT_TRUE(Requests().empty());

  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "a.mp3", "bytes");
  sAnswerAudio answer;
  answer.UUID = u"u";
  answer.AudioFile = CString(text::Utf16FromUtf8((dir / "a.mp3").string()));
  // A server error's msg becomes the result, as with GetExamStatus.
  Sim().SetFault(R"({"path":"*","mode":"error","msg":"评分失败"})");
  EXPECT_EQ(Proxy().UploadListenFile(answer), u"评分失败");
}

// Both submit calls send the caller's JSON unchanged, take sessionId from it for the query, and
// return the parsed reply.
TEST_F(ZProxyProtocolTest, Submissions) {
  for (const bool listenSpeak : {true, false}) {
    Sim().Reset();
    Json::Value reply;
    const CString body = u"{\"sessionId\":\"S-77\",\"moduleId\":15,\"answers\":[\"中\"]}";
    const CString result = listenSpeak ? Proxy().SubmitListenSpeak(body, reply) : Proxy().SubmitWork(body, reply);
    EXPECT_EQ(result, u"success");
    EXPECT_EQ(reply["body"]["sessionId"].asString(), "S-77");
    const Json::Value request = LastRequest();
    EXPECT_EQ(request["path"].asString(), listenSpeak ? "/proxy/listenspeak/submit" : "/proxy/v1/evora/submitWork");
    EXPECT_EQ(request["query"].asString(), "userid=1001&sessionId=S-77");
    EXPECT_EQ(Header(request, "Content-Type"), "application/json");
    EXPECT_EQ(request["body"].asString(), "{\"sessionId\":\"S-77\",\"moduleId\":15,\"answers\":[\"中\"]}");
  }
  // Text that is not JSON, including an empty string, gives the network-error text. Nothing is
  // sent, and reply keeps its 5.
  Sim().Reset();
  Json::Value reply(5);
  EXPECT_EQ(Proxy().SubmitWork(u"{not json", reply), u"对监考机API服务的网络请求产生错误");
  EXPECT_EQ(Proxy().SubmitListenSpeak(u"", reply), u"对监考机API服务的网络请求产生错误");
  EXPECT_TRUE(Requests().empty()) << "nothing is sent for a body that is not JSON";
  EXPECT_EQ(reply, Json::Value(5));
  // "{}" has no sessionId, so the query ends with an empty "sessionId=".
  EXPECT_EQ(Proxy().SubmitWork(u"{}", reply), u"success");
  EXPECT_EQ(LastRequest()["query"].asString(), "userid=1001&sessionId=");
}

// The page's work goes out whole: a zero character inside one of its texts
// does not end it (the simulator, like a strict JSON reader, refuses it).
TEST_F(ZProxyProtocolTest, ASubmissionHoldingAZeroCharacterIsSentWhole) {
  using namespace std::string_literals;
  Sim().Reset();
  Json::Value reply;
  // The s suffix makes a std::u16string that keeps the zero character; a plain pointer literal
  // would end at it.
  Proxy().SubmitWork(CString(u"{\"sessionId\":\"S-78\",\"note\":\"a\0b\"}"s), reply);
  const Json::Value request = LastRequest();
  EXPECT_EQ(request["path"].asString(), "/proxy/v1/evora/submitWork");
  EXPECT_EQ(request["query"].asString(), "userid=1001&sessionId=S-78");
  EXPECT_EQ(request["body"].asString(), "{\"sessionId\":\"S-78\",\"note\":\"a\0b\"}"s);
}

TEST_F(ZProxyProtocolTest, ThePasswordNeverReachesTheLog) {
  testing_support::WriteBytes(ProgramFile("LogConfig.txt"), "");
  testing_support::TempDir dir;
  const auto logPath = dir / "Log/proxy.txt";
  ASSERT_TRUE(TheLogFile().Open(CString(text::Utf16FromUtf8(logPath.string()))));
  sUserDetail user;
  EXPECT_EQ(Proxy().GetUserInfo(u"20230101", user), u"success");
  EXPECT_EQ(user.passWord, u"zx0101");
  std::filesystem::remove(ProgramFile("LogConfig.txt"));
  const std::string log = testing_support::ReadBytes(logPath);
  // The request URL is logged, and the password shows as six asterisks in the logged reply. The
  // real password appears nowhere in the log, although the record still receives it.
  EXPECT_NE(log.find("getUserInfo?userId=20230101"), std::string::npos) << log;
  EXPECT_NE(log.find("\"passWord\": \"******\""), std::string::npos) << log;
  EXPECT_EQ(log.find("zx0101"), std::string::npos) << log;
}

// Three threads call UpdateIsDownload through GetInstance in a loop while the main thread deletes
// the instance 50 times, 2 ms apart. Every call must still succeed, and the base URL must be
// readable right after each delete.
TEST_F(ZProxyProtocolTest, TheInstanceMayBeReplacedWhileOthersUseIt) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> users;
  for (int i = 0; i < 3; ++i) {
    users.emplace_back([&] {
      while (!stop) EXPECT_EQ(ZProxyProtocol::GetInstance()->UpdateIsDownload(301), u"success");
    });
  }
  for (int i = 0; i < 50; ++i) {
    ZProxyProtocol::DeleteInstance();
    EXPECT_FALSE(ZProxyProtocol::GetApiBaseUrl().IsEmpty());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The lambdas capture stop and the vector by reference, so every thread is joined before they
  // leave scope.
  stop = true;
  for (auto& t : users) t.join();
}

}  // namespace
