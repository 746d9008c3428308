// The work data, submission, progress and submission cache requests
// (types 12 to 15 and 203) against the simulator.

#include "client/session/ZUser.h"
#include "client/webpage/SubmitCacheFile.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"
#include "tests/client/webpage/PageHostFixture.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

namespace {

// Fixture for the work data, submission, progress and cache requests; every test runs with the
// sample work of student 1001 in the page host's record, which the cache file names and the
// isFinish queries below depend on.
class SubmissionTest : public PageHostFixture {
 protected:
  // The sample work is set after the fixture's own fresh start, so each test begins with the page
  // host's record holding the work, package and version ids of W1001.
  void SetUp() override {
    PageHostFixture::SetUp();
    SetSampleWork();
  }

  // The cache file name is the work id, the user id and the session: session "S-1" gives
  // Audio/W1001_1001_S-1_submit.config, and an empty session gives W1001_1001__submit.config,
  // which the cache test checks for.
  static std::filesystem::path CacheFile(const std::string& session) {
    return AudioDir() / ("W1001_1001_" + session + "_submit.config");
  }

  // The type-13 request for a body.
  static std::string SubmitRequest(const std::string& body) {
    Json::Value request;
    request["json"] = body;
    // "fail" names the page function the host calls when a submission is refused; the refusal
    // tests expect exactly this function in the page's calls.
    request["callback"] = "fail";
    return JsonWriteCompact(request);
  }
  // A type-15 request; the "note" field travels with the body so a test can tell which of several
  // writes the cache file kept.
  static std::string CacheRequest(const std::string& body, const std::string& extra) {
    Json::Value request;
    request["json"] = body;
    request["note"] = extra;
    return JsonWriteCompact(request);
  }
  // The isFinish reports in the order the simulator got them; an accepted submission reports 401
  // and a refused one 402.
  static std::vector<std::string> IsFinishStates() {
    std::vector<std::string> states;
    for (const Json::Value& request : RequestsTo("/proxy/user/update/isFinish"))
      states.push_back(request["query"].asString());
    return states;
  }
};

// For type 12 the page message's text is itself the name of the function that receives the work
// data.
TEST_F(SubmissionTest, WorkDataGoesToTheNamedFunctionAsAnObject) {
  Page().m_workRecord.realName = u"张小明";
  Page().m_workRecord.moduleId = 15;
  SendFromPage(12, "workData");
  const std::vector<PageCall> calls = Calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "workData");
  EXPECT_EQ(calls[0].n, 0);
  ASSERT_TRUE(calls[0].value.isObject());
  EXPECT_EQ(calls[0].value["moduleId"].asInt(), 15);
  EXPECT_NE(JsonWriteStyled(calls[0].value).find("张小明"), std::string::npos);
}

// A moduleId of 15, as a number or a text, goes to the listen-speak submission; any other
// moduleId, or none, goes to the general one.
TEST_F(SubmissionTest, ListenSpeakAndOtherWorksGoToTheirOwnSubmission) {
  const struct {
    const char* body;
    const char* path;
  } cases[] = {
      {R"({"moduleId":15,"sessionId":"S-1"})", "/proxy/listenspeak/submit"},
      {R"({"moduleId":"15","sessionId":"S-1"})", "/proxy/listenspeak/submit"},
      {R"({"moduleId":7,"sessionId":"S-1"})", "/proxy/v1/evora/submitWork"},
      {R"({"sessionId":"S-1"})", "/proxy/v1/evora/submitWork"},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty request record and no posts, so the counts below cover only
    // this case.
    Sim().Reset();
    s_submittedPosts = 0;
    std::filesystem::create_directories(AudioDir());
    // The cache file must exist beforehand, since an accepted submission marks it as accepted.
    testing_support::WriteBytes(CacheFile("S-1"), "{}");
    SendFromPage(13, SubmitRequest(c.body));
    const std::vector<Json::Value> submissions = RequestsTo(c.path);
    ASSERT_EQ(submissions.size(), 1u) << c.body;
    EXPECT_EQ(submissions[0]["body"].asString(), c.body);
    EXPECT_EQ(IsFinishStates(), std::vector<std::string>{"userId=1001&isFinish=401"});
    // The post to the main window may arrive after the page message has been handled, so the
    // events are run until it is seen.
    testing_support::ProcessEventsUntil([] { return s_submittedPosts == 1; });
    EXPECT_EQ(s_submittedPosts, 1) << c.body;
    Json::Value cache;
    EXPECT_TRUE(JsonParse(testing_support::ReadBytes(CacheFile("S-1")), cache) && cache["accepted"].asBool())
        << "the cache says it was accepted: " << c.body;
    EXPECT_TRUE(IsSubmissionAccepted(u"W1001", u"1001")) << c.body;
    std::filesystem::remove(CacheFile("S-1"));
  }
  EXPECT_TRUE(Calls().empty()) << "a successful submission calls no page function";
}

TEST_F(SubmissionTest, RefusedSubmissionTellsThePageOnceAndKeepsTheCache) {
  std::filesystem::create_directories(AudioDir());
  testing_support::WriteBytes(CacheFile("S-2"), "kept");
  Sim().SetFault(R"({"path":"/proxy/v1/evora/submitWork","mode":"error","ret":1,"errcode":500,"msg":"提交失败"})");
  SendFromPage(13, SubmitRequest(R"({"moduleId":3,"sessionId":"S-2"})"));
  const std::vector<PageCall> calls = Calls(1);
  // Called again without a count, so a second call of the page function arriving meanwhile would
  // show up here.
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(calls[0].function, "fail");
  EXPECT_EQ(calls[0].n, 0);
  EXPECT_FALSE(calls[0].value.asString().find("success") != std::string::npos);
  EXPECT_EQ(IsFinishStates(), std::vector<std::string>{"userId=1001&isFinish=402"});
  EXPECT_EQ(s_submittedPosts, 0);
  EXPECT_EQ(testing_support::ReadBytes(CacheFile("S-2")), "kept");
}

TEST_F(SubmissionTest, SubmissionWhileAnAnswerUploadIsPendingIsRefusedWithoutARequest) {
  // An answer whose upload failed stays in the session's list of uploads.
  std::filesystem::create_directories(AudioDir());
  const std::filesystem::path audio = AudioDir() / "answer.mp3";
  testing_support::WriteBytes(audio, "ID3 not really audio");
  Json::Value answer;
  answer["UUID"] = "U1";
  answer["versionId"] = "12";
  answer["parentVersionId"] = "10";
  answer["CorrectionRule"] = "";
  answer["scores"] = 1;
  answer["AudioFile"] = audio.string();
  const CString request(text::Utf16FromUtf8(JsonWriteCompact(answer)));
  // The upload fails at the simulator and stays counted as in progress in the user's record.
  Sim().SetFault(R"({"path":"/proxy/listenfile/correct","mode":"fail"})");
  ASSERT_FALSE(TheUser().UploadFileByProxy(request));
  ASSERT_EQ(TheUser().GetUploadsInProgressCount(), 1);
  // With the fault cleared, the refusal below can only come from the pending upload, not from the
  // simulator.
  Sim().Reset();

  SendFromPage(13, SubmitRequest(R"({"moduleId":15,"sessionId":"S-3"})"));
  const std::vector<PageCall> calls = Calls(1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(calls[0].function, "fail");
  EXPECT_EQ(calls[0].value.asString(), " 仍然有在提交的音频，不能提交作业 ");
  EXPECT_TRUE(RequestsTo("/proxy/listenspeak/submit").empty());
  EXPECT_TRUE(IsFinishStates().empty());

  // The same upload succeeds now and leaves the list, so the tests that follow start with no
  // pending upload.
  ASSERT_TRUE(TheUser().UploadFileByProxy(request));  // the upload succeeds now
  EXPECT_EQ(TheUser().GetUploadsInProgressCount(), 0);
}

// Each request lacks the "json" text or the callback, or is not JSON at all, or has a body that is
// not JSON.
TEST_F(SubmissionTest, MalformedSubmissionsAreDroppedWithoutAnAnswer) {
  for (const std::string& request : {std::string("not json"), std::string(R"({"json":"{}"})"),
                                     std::string(R"({"callback":"fail"})"), SubmitRequest("not json either")}) {
    SendFromPage(13, request);
  }
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(IsFinishStates().empty());
}

TEST_F(SubmissionTest, TheFirstCachedCopyOfASubmissionStays) {
  SendFromPage(15, CacheRequest(R"({"sessionId":"S-5","answers":[1]})", "first"));
  SendFromPage(15, CacheRequest(R"({"sessionId":"S-5","answers":[2]})", "second"));
  Json::Value cached;
  ASSERT_TRUE(JsonParse(testing_support::ReadBytes(CacheFile("S-5")), cached));
  EXPECT_EQ(cached["note"].asString(), "first");
  EXPECT_EQ(cached["json"].asString(), R"({"sessionId":"S-5","answers":[1]})");

  // A body with no sessionId is still cached, under the file name with an empty session.
  SendFromPage(15, CacheRequest(R"({"answers":[3]})", "no session"));
  EXPECT_TRUE(std::filesystem::exists(CacheFile("")));
  // A session id from the page never leaves the Audio folder.
  SendFromPage(15, CacheRequest(R"({"sessionId":"../../escape"})", "bad"));
  SendFromPage(15, CacheRequest("not json", "bad"));
  // Only the S-5 file and the empty-session file exist: the "../../escape" session and the body
  // that is not JSON wrote nothing in the Audio folder.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(AudioDir())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);
  EXPECT_FALSE(std::filesystem::exists(ProgramDir().parent_path().parent_path() / "escape_submit.config"));
}

// The progress reported is startIndex + 1 when it is a number and 1 otherwise: "4" gives 5 and "x"
// gives 1. The saved fields persist, so a request with only currentSmallIndex still reports 5.
TEST_F(SubmissionTest, ProgressReportsTheNextStartIndexAndIsKeptForTheNextStart) {
  const struct {
    const char* request;
    const char* progress;
  } cases[] = {
      {R"({"currentIndex":"2"})", "progress=1"},
      {R"({"startIndex":"4","answerJson":"{\"q\":1}","UUID":"U-1"})", "progress=5"},
      {R"({"currentSmallIndex":"1"})", "progress=5"},
      {R"({"startIndex":"x"})", "progress=1"},
  };
  for (const auto& c : cases) {
    Sim().Reset();
    SendFromPage(14, c.request);
    const std::vector<Json::Value> reports = RequestsTo("/proxy/user/update/progress");
    ASSERT_EQ(reports.size(), 1u) << c.request;
    EXPECT_NE(reports[0]["query"].asString().find(c.progress), std::string::npos) << c.request;
  }
  // The saved file holds each field's latest value across the four requests, for example
  // currentIndex "2" from the first and startIndex "x" from the last.
  Json::Value saved;
  ASSERT_TRUE(JsonParse(testing_support::ReadBytes(StudentDataDir() / "1001-progresscache.js"), saved));
  EXPECT_EQ(saved["startIndex"].asString(), "x");
  EXPECT_EQ(saved["currentIndex"].asString(), "2");
  EXPECT_EQ(saved["currentSmallIndex"].asString(), "1");
  EXPECT_EQ(saved["answerJson"].asString(), R"({"q":1})");
  EXPECT_EQ(saved["UUID"].asString(), "U-1");

  Sim().Reset();
  // A request that is not JSON makes no report and is logged with its text.
  SendFromPage(14, "not json");
  EXPECT_TRUE(RequestsTo("/proxy/user/update/progress").empty());
  EXPECT_TRUE(LogContains("JSONCacheError:not json"));
}

// For type 203 the message text names the function; the value it gets here is null.
TEST_F(SubmissionTest, SubmittedListGoesToTheRequestedFunction) {
  SendFromPage(203, "listCb");
  const std::vector<PageCall> calls = Calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "listCb");
  EXPECT_TRUE(calls[0].value.isNull());
}

}  // namespace
