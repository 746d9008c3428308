// The page host's dispatch of page messages, its media requests for the
// main window, the start page and the hand-over of finished uploads.

#include <QLineEdit>
#include <QWebEnginePage>
#include <QWidget>

#include "browser/bridge/PageMessage.h"
#include "client/common/ClientMessages.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/handoff/TextHandoffTable.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/browser/page/PageHost.h"
#include "tests/client/webpage/PageHostFixture.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::ProcessEventsUntil;

std::string Narrow(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

using ZWebPageDispatchTest = PageHostFixture;

TEST_F(ZWebPageDispatchTest, AnUnknownTypeIsOnlyLogged) {
  SendFromPage(999, "x");
  EXPECT_TRUE(LogContains("检查服务,nType 未处理的类型！Type=999"));
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(s_mediaTags.empty());
}

// A request the host refuses is answered through its callback as a failed
// recording is (0 and the reason), so the page goes on; one without a
// usable callback name can be answered by nothing.
TEST_F(ZWebPageDispatchTest, RecordingRequestsWithinHalfASecondToTwentyMinutesReachTheMainWindow) {
  const struct {
    const char* request;
    int durationMs;       // 0: nothing reaches the main window
    const char* refusal;  // the failure the page hears, or none
  } cases[] = {
      {R"({"method":"recordaudio","callBack":"cb","timer":500,"data":"{\"UUID\":\"u1\"}"})", 1000, nullptr},
      {R"({"method":"recordaudio","callBack":"cb","timer":1200000})", 1200500, nullptr},
      {R"({"method":"recordaudio","callBack":"cb","timer":499})", 0, " 录音时长无效，无法录音 "},
      {R"({"method":"recordaudio","callBack":"cb","timer":1200001})", 0, " 录音时长无效，无法录音 "},
      {R"({"method":"recordaudio","callBack":"cb","timer":"5000"})", 0, " 录音时长无效，无法录音 "},
      {R"({"method":"recordaudio","callBack":"cb","timer":[5000]})", 0, " 录音时长无效，无法录音 "},
      {R"({"method":"recordaudio","callBack":"cb"})", 0, " 录音时长无效，无法录音 "},
      {R"({"method":"dance","callBack":"cb","timer":5000})", 0, " 不支持的媒体请求 "},
      {R"({"method":"recordaudio","timer":5000})", 0, nullptr},
      {R"({"method":"recordaudio","callBack":{"a":1},"timer":5000})", 0, nullptr},
      {"not json", 0, nullptr},
  };
  for (const auto& c : cases) {
    s_recordRequests.clear();
    s_mediaTags.clear();
    RunScript("window.calls = []; JSON.stringify(1)");
    SendFromPage(410, c.request);
    const std::vector<PageCall> calls = Calls(c.refusal ? 1 : 0, 3000);
    if (c.refusal) {
      ASSERT_EQ(calls.size(), 1u) << c.request;
      EXPECT_EQ(calls[0].function, "cb");
      EXPECT_EQ(calls[0].n, 0);
      EXPECT_EQ(calls[0].value.asString(), c.refusal);
    } else {
      EXPECT_TRUE(calls.empty()) << c.request;
    }
    if (c.durationMs == 0) {
      EXPECT_TRUE(s_recordRequests.empty()) << c.request;
      continue;
    }
    ASSERT_EQ(s_recordRequests.size(), 1u) << c.request;
    EXPECT_EQ(s_recordRequests[0].durationMs, c.durationMs);
    EXPECT_EQ(s_recordRequests[0].flag, 1);
    EXPECT_EQ(Narrow(s_recordRequests[0].callBack), "cb");
    EXPECT_EQ(s_mediaTags[0], 4u);
  }
  EXPECT_TRUE(s_playRequests.empty());
}

TEST_F(ZWebPageDispatchTest, RecordingRequestCarriesItsDataText) {
  SendFromPage(410, R"({"method":"recordaudio","callBack":"onRecorded","timer":3000,"data":"{\"UUID\":\"题1\"}"})");
  ASSERT_EQ(s_recordRequests.size(), 1u);
  EXPECT_EQ(Narrow(s_recordRequests[0].data), R"({"UUID":"题1"})");
  EXPECT_EQ(Narrow(s_recordRequests[0].callBack), "onRecorded");
}

TEST_F(ZWebPageDispatchTest, PlaybackRequestNamesAFileInsideTheWorkPackage) {
  Page().m_workRecord.packageId = u"P1001";
  Page().m_workRecord.versionId = u"12";
  Page().m_workRecord.parentVersionId = u"10";
  SendFromPage(410, R"({"method":"playaudio","callBack":"cb","audiopath":"exam_1001/media/question1.mp3"})");
  ASSERT_EQ(s_playRequests.size(), 1u);
  EXPECT_EQ(Narrow(s_playRequests[0].audioPath), "exam_1001/media/question1.mp3");
  EXPECT_EQ(Narrow(s_playRequests[0].packageFolder), StudentDataDir().string());
  EXPECT_EQ(Narrow(s_playRequests[0].callBack), "cb");
  EXPECT_EQ(s_mediaTags[0], 2u);

  // A path that would leave the package is refused, and the page hears it
  // (written as JSON: the last is C:\x.wav).
  for (const char* path : {"../../../etc/passwd", "/etc/passwd", "a/../../b.wav", "C:\\\\x.wav"}) {
    s_playRequests.clear();
    RunScript("window.calls = []; JSON.stringify(1)");
    SendFromPage(410, std::string(R"({"method":"playaudio","callBack":"cb","audiopath":")") + path + "\"}");
    EXPECT_TRUE(s_playRequests.empty()) << path;
    const std::vector<PageCall> calls = Calls(1, 3000);
    ASSERT_EQ(calls.size(), 1u) << path;
    EXPECT_EQ(calls[0].n, 0) << path;
    EXPECT_EQ(calls[0].value.asString(), " 音频路径无效，无法播放 ") << path;
  }
  RunScript("window.calls = []; JSON.stringify(1)");
  SendFromPage(410, R"({"method":"playaudio","callBack":"cb"})");
  EXPECT_TRUE(s_playRequests.empty());
  EXPECT_EQ(Calls(1, 3000).size(), 1u);
}

TEST_F(ZWebPageDispatchTest, CopyDataTaggedWith1981IsAPageMessageAndOtherTagsAreNot) {
  for (WPARAM tag : {WPARAM{1981}, WPARAM{7}}) {
    std::string text =
        R"x({"MessageParam":"{\"method\":\"recordaudio\",\"callBack\":\"cb\",\"timer\":800}","MessageType":410})x";
    COPYDATASTRUCT data;
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = text.data();
    SendMessage(Hwnd(), WM_COPYDATA, tag, reinterpret_cast<LPARAM>(&data));
  }
  ASSERT_EQ(s_recordRequests.size(), 1u);
  EXPECT_EQ(s_recordRequests[0].durationMs, 1300);
}

// The page host reads a page message as the bridge writes it (an int32 type
// and a text) and a member of another kind as missing, the way every host
// window of the browser reads it: a type it cannot read is the unknown type
// 0, a parameter it cannot read is empty, and a text that is no JSON object
// is no message.
TEST_F(ZWebPageDispatchTest, AMemberOfAnotherKindReadsAsMissing) {
  const auto unknownType = [](const std::string& type) { return "未处理的类型！Type=" + type + "\r\n"; };
  const struct {
    std::string text;
    const char* readType;  // the type the host reads, and logs as unknown
    const char* notType;   // a type it must not read
  } cases[] = {
      {R"({"MessageParam":[1],"MessageType":997})", "997", nullptr},
      {R"({"MessageParam":{"a":1},"MessageType":996})", "996", nullptr},
      {R"({"MessageParam":"x","MessageType":995.0})", "995", nullptr},
      {R"({"MessageParam":"x","MessageType":994.5})", "0", "994"},
      {R"({"MessageParam":"x","MessageType":"993"})", "0", "993"},
      {R"({"MessageParam":"x","MessageType":4294967289})", "0", "-7"},
      {R"({"MessageParam":"x","MessageType":true})", "0", "1"},
      {R"([992,"x"])", nullptr, "992"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    COPYDATASTRUCT data;
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = text.data();
    SendMessage(Hwnd(), WM_COPYDATA, webvane::kPageRequestTag, reinterpret_cast<LPARAM>(&data));
    EXPECT_TRUE(LogContains("JSRequest:" + c.text + "\r\n")) << c.text;
    if (c.readType) {
      EXPECT_TRUE(LogContains(unknownType(c.readType))) << c.text;
    }
    if (c.notType) {
      EXPECT_FALSE(LogContains(unknownType(c.notType))) << c.text;
    }
  }
  // A media request whose type is a whole number written as a fraction is
  // still a media request.
  std::string text =
      R"x({"MessageParam":"{\"method\":\"recordaudio\",\"callBack\":\"cb\",\"timer\":800}","MessageType":410.0})x";
  COPYDATASTRUCT data;
  data.cbData = static_cast<DWORD>(text.size() + 1);
  data.lpData = text.data();
  SendMessage(Hwnd(), WM_COPYDATA, webvane::kPageRequestTag, reinterpret_cast<LPARAM>(&data));
  ASSERT_EQ(s_recordRequests.size(), 1u);
  EXPECT_EQ(s_recordRequests[0].durationMs, 1300);
}

TEST_F(ZWebPageDispatchTest, OnlyAnActivationGivesThePageTheFocus) {
  auto* other = new QLineEdit(Window());
  other->show();
  other->setFocus();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Window()->focusWidget() == other; }));
  const auto pageHasFocus = [] { return testing_support::PageHasFocus(Window()); };
  SendMessage(Hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  // The browser's focus is given through the GUI thread's queue: work
  // posted now runs after whatever the deactivation asked of it.
  testing_support::WaitForPostedWork();
  EXPECT_EQ(Window()->focusWidget(), other);
  SendMessage(Hwnd(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_TRUE(ProcessEventsUntil(pageHasFocus));
  other->setFocus();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Window()->focusWidget() == other; }));
  SendMessage(Hwnd(), WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(ProcessEventsUntil(pageHasFocus));
  delete other;
}

TEST_F(ZWebPageDispatchTest, FinishedUploadHandsItsVersionIdToThePage) {
  const int id = TheTextHandoffTable().Put(u"V-42");
  PostMessage(Hwnd(), WM_UPLOAD_COMPLETED, 1, id);
  const std::vector<PageCall> calls = Calls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "addCompletedArr");
  EXPECT_EQ(calls[0].n, 1);
  EXPECT_EQ(calls[0].value.asString(), " V-42 ");
  EXPECT_TRUE(LogContains("Web::addCompletedArr:nType=1   VersionID=V-42"));
  CString gone;
  EXPECT_FALSE(TheTextHandoffTable().Take(id, gone));
}

TEST_F(ZWebPageDispatchTest, StartPageLoadsFromTheProgramsHtmlFolder) {
  testing_support::WriteBytes(ProgramDir() / "Html/student/waiting.html",
                              "<html><body><script>PostMessage(998, 'waiting page')</script></body></html>");
  PostMessage(Hwnd(), WM_WEBPAGE_LOAD, 0, 0);
  EXPECT_TRUE(ProcessEventsUntil([] { return LogContains("Type=998"); }, 15000));
  EXPECT_TRUE(LogContains("JSRequest:{\"MessageParam\":\"waiting page\",\"MessageType\":998}"));
}

// A request that waits for the invigilator machine never holds the window:
// whatever else the window has to do happens at once. The page's messages
// behind it wait for its answer, so the page hears its answers in the
// order it asked.
TEST_F(ZWebPageDispatchTest, ARequestThatWaitsHoldsThePagesLaterMessagesButNeverTheWindow) {
  Sim().SetFault(R"({"path":"/proxy/user/status","mode":"stall","seconds":2,"count":1})");
  const int unansweredBefore = Page().UnansweredHeartbeats();
  PostFromPage(400, R"({"method":"heartbeat","callBack":"hb"})");
  PostFromPage(12, "workData");
  ASSERT_TRUE(ProcessEventsUntil([] { return Page().IsBusy(); }, 10000));
  ASSERT_TRUE(ProcessEventsUntil([] { return RequestsTo("/proxy/user/status").size() == 1; }, 10000));
  // The window handles what is posted to it while the heartbeat still waits.
  EXPECT_TRUE(testing_support::WaitForPostedWork());
  EXPECT_TRUE(Page().IsBusy()) << "the window answered only once the heartbeat was over";

  const std::vector<PageCall> calls = Calls(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, "hb") << "the heartbeat's answer first, as it was asked first";
  EXPECT_EQ(calls[0].n, 1);
  EXPECT_EQ(calls[0].value.asString(), " 连接监考机API服务器失败 ") << "given up after its second";
  EXPECT_EQ(calls[1].function, "workData");
  EXPECT_EQ(Page().UnansweredHeartbeats(), unansweredBefore + 1);
}

}  // namespace
