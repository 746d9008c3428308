// The exam page as the client shows it, submitting through the real page
// host to the simulator: the time it reports is the time the student spent,
// whatever the PC's clock does meanwhile, and a submission that got no answer
// in time does not tell the student that the invigilator machine refused it.

#include <chrono>
#include <filesystem>
#include <string>

#include "client/webpage/ZWebPage.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"
#include "tests/client/webpage/PageHostFixture.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessEventsUntil;

constexpr char kSampleResource[] = "tools/invigilator/sample/exam_1001/resource/LS-0701_12.json";

class ExamPageSubmissionTest : public PageHostFixture {
 protected:
  void SetUp() override {
    PageHostFixture::SetUp();
    SetSampleWork();
    // Every item answered in an earlier start, 120 s spent then: the page
    // goes straight to the submission.
    WorkRecord& record = Page().m_workRecord;
    record.workDataJson =
        CString(text::Utf16FromUtf8(testing_support::ReadBytes(testing_support::SourcePath(kSampleResource))));
    record.workDataDir = u"data/1001";
    record.moduleId = 15;
    record.answerTime = u"120";
    record.UUID = u"5a1d2e3f-0000-4000-8000-000000000001";
    Json::Value answers(Json::objectValue);
    for (const char* id : {"A1", "A2", "B1", "C1", "C2"}) answers[id]["uuid"] = std::string("0000000") + id;
    record.answerJson = CString(text::Utf16FromUtf8(JsonWriteCompact(answers)));
    fs::remove_all(ProgramDir() / "Html/student");
    fs::copy(testing_support::BuildPath("client/program/Html/student"), ProgramDir() / "Html/student",
             fs::copy_options::recursive);
    m_started = std::chrono::steady_clock::now();
    ASSERT_TRUE(LoadPage(ProgramDir() / "Html/student/exam.html"));
    ASSERT_TRUE(ClickButton("继续考试"));
    ASSERT_TRUE(ProcessEventsUntil([] { return HasButton("提交试卷"); }, 15000)) << "the submission is offered";
  }

  // Whether a usable button of the page says `text`.
  static bool HasButton(const std::string& text) {
    return RunScript(
               "JSON.stringify(Array.from(document.querySelectorAll('button')).some(function (b) {"
               " return b.offsetParent !== null && !b.disabled && b.textContent === " +
               JsonWriteCompact(Json::Value(text)) + "; }))")
        .asBool();
  }
  static bool ClickButton(const std::string& text) {
    const std::string script =
        "JSON.stringify(Array.from(document.querySelectorAll('button')).some(function (b) {"
        " if (b.offsetParent === null || b.disabled || b.textContent !== " +
        JsonWriteCompact(Json::Value(text)) + ") return false; b.click(); return true; }))";
    return ProcessEventsUntil([&] { return RunScript(script).asBool(); }, 15000);
  }
  static void Submit() {
    ASSERT_TRUE(ClickButton("提交试卷"));
    ASSERT_TRUE(ClickButton("确定提交"));
  }
  std::chrono::steady_clock::time_point m_started;  // before the page loaded

  // The page's dialog as the student reads it: title and text.
  static std::string DialogShown() {
    return RunScript(
               "JSON.stringify(document.getElementById('overlay').hidden ? '' :"
               " document.getElementById('dialog-title').textContent + '|' +"
               " document.getElementById('dialog-text').textContent)")
        .asString();
  }
};

// The PC's clock set two hours ahead in the middle of the exam: the page sees
// every date and time two hours later, as it would after the change; its
// monotonic clock goes on as before. The time reported with the submission
// is the 120 s of the earlier start plus what passed since.
TEST_F(ExamPageSubmissionTest, AClockSetAheadDuringTheExamDoesNotChangeTheTimeSpent) {
  RunScript(R"(
    (function () {
      var RealDate = Date, shift = 2 * 3600 * 1000;
      function Shifted() {
        if (!(this instanceof Shifted)) return new RealDate(RealDate.now() + shift).toString();
        return arguments.length ? new (Function.prototype.bind.apply(RealDate, [null].concat(Array.from(arguments))))()
                                : new RealDate(RealDate.now() + shift);
      }
      Shifted.prototype = RealDate.prototype;
      Shifted.now = function () { return RealDate.now() + shift; };
      Shifted.parse = RealDate.parse;
      Shifted.UTC = RealDate.UTC;
      window.Date = Shifted;
      return JSON.stringify(Date.now() - RealDate.now() >= shift);
    })())");
  ASSERT_NO_FATAL_FAILURE(Submit());
  ASSERT_TRUE(ProcessEventsUntil([] { return !RequestsTo("/proxy/listenspeak/submit").empty(); }, 30000));
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
  Json::Value body;
  ASSERT_TRUE(JsonParse(RequestsTo("/proxy/listenspeak/submit")[0]["body"].asString(), body));
  EXPECT_GE(body["answerTime"].asInt(), 120);
  EXPECT_LE(body["answerTime"].asDouble(), 120 + spent + 1) << "the time spent, not the clock's jump";
}

// The submission's answer does not come within its time limit (the server
// holds it longer): the student is told that no confirmation came and to
// submit again, not that the invigilator machine answered wrongly or refused
// the work.
TEST_F(ExamPageSubmissionTest, ASubmissionThatTimesOutIsNotToldAsRefused) {
  Sim().SetFault(R"({"path":"/proxy/listenspeak/submit","mode":"stall","seconds":45,"count":1})");
  ASSERT_NO_FATAL_FAILURE(Submit());
  std::string shown;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (shown = DialogShown()).starts_with(text::Utf8FromUtf16(u"提交失败|")); },
                                 120000))
      << "the failure is shown; the page shows " << shown;
  EXPECT_NE(shown.find(text::Utf8FromUtf16(u"没有收到监考机对这次提交的确认")), std::string::npos) << shown;
  for (const char16_t* wrong : {u"应答有误", u"没有接受", u"无法连接"}) {
    EXPECT_EQ(shown.find(text::Utf8FromUtf16(wrong)), std::string::npos) << shown;
  }
  EXPECT_TRUE(HasButton("重新提交"));
}

}  // namespace
