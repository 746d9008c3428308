// The exam pages at the size the main window gives them while an answer is
// recorded (its microphone row then stands below the page), on the two
// screens the client meets most: the line that says "正在录音" and counts
// down stands fully in view, without scrolling, for each item of the sample
// exam's picture part (items 4 and 5, the tallest).
//
// The pages run in the real browser through the real page bridge; the test
// answers their requests as the client does: the work data with the sample
// exam (the first three items answered before, so the page starts at item
// 4), each playback at once, and each recording when the test has looked.

#include <gtest/gtest.h>

#include <json/value.h>

#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/facade/ICefBrower.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"
#include "platform/window/WindowPlacement.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr int kWorkData = 12;
constexpr int kMedia = 410;

// How long the page may take to ask for something or to show a button. The
// limit only ends a test whose request never comes (as the page host's own
// waits for a load): a sanitized build on a busy machine takes many times
// longer than a quiet one.
constexpr int kPageLimitMs = 60000;

// The page's size in the main window on a `width` x `height` screen while a
// recording row shows: right of the 180-pixel student column, below the
// 50-pixel title bar, above the 100-pixel microphone row and the window's
// 35-pixel bottom margin; the page reaches one pixel past its place on the
// right and at the bottom.
QSize PageSizeOn(int width, int height) { return QSize(width - 180 + 1, height - 85 - 100 + 1); }

std::string ReadText(const fs::path& path) { return ReadBytes(path); }

// The work data the client hands the exam page for the sample package, with
// the items `answered` answered in an earlier start of the client.
std::string SampleWorkData(const std::vector<std::string>& answered) {
  Json::Value answers(Json::objectValue);
  for (const std::string& id : answered) answers[id]["uuid"] = "0000000" + id + "-0000-0000-0000-000000000000";
  Json::Value work;
  work["WorkDataJson"] = ReadText(SourcePath("tools/invigilator/sample/exam_1001/resource/LS-0701_12.json"));
  work["WorkDataDir"] = "data/1001";
  work["UUID"] = "5a1d2e3f-0000-4000-8000-000000000001";
  work["answerTime"] = "120";
  work["answerJson"] = JsonWriteCompact(answers);
  work["moduleId"] = "15";
  work["versionId"] = "12";
  work["UserID"] = "1001";
  return JsonWriteCompact(work);
}

// A request of the page: its type and its parameter object.
struct Request {
  int type = 0;
  Json::Value param;
};

class ExamPageLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host = std::make_unique<PageHost>();
    // The pages as the client has them, with the picture of the work.
    fs::copy(BuildPath("client/program/Html/student"), m_host->OwnFolder() / "student", fs::copy_options::recursive);
    fs::path media = m_host->OwnFolder() / "student/data/1001/exam_1001/media";
    fs::create_directories(media);
    fs::copy_file(SampleMediaDir() + "/park.png", media / "park.png");
    m_host->OnCopyData([this](const CopyData& data) {
      Json::Value message;
      if (!JsonParse(data.Text(), message)) return;
      Request request;
      request.type = message["MessageType"].asInt();
      const std::string param = message["MessageParam"].asString();
      if (!JsonParse(param, request.param)) request.param = param;
      m_requests.push_back(request);
    });
  }

  // Places the page at `size`, as the main window does.
  void PlacePage(QSize size) {
    m_host->Window()->resize(size);
    MoveWindow(m_host->Browser().GetWebWnd(), 0, 0, size.width(), size.height());
  }

  // Waits for the next request of `type` (with `method`, for media) and
  // returns its reply function's name.
  std::string NextRequest(int type, const std::string& method = "") {
    std::string callBack;
    ProcessEventsUntil(
        [&] {
          for (std::size_t i = m_seen; i < m_requests.size(); ++i) {
            const Request& request = m_requests[i];
            bool match = request.type == type && (method.empty() || request.param["method"].asString() == method);
            if (!match) continue;
            m_seen = i + 1;
            callBack = request.param.isString() ? request.param.asString() : request.param["callBack"].asString();
            return true;
          }
          return false;
        },
        kPageLimitMs);
    return callBack;
  }

  void Reply(const std::string& function, int n, const std::string& text, int raw) {
    m_host->Browser().CallJSFunc(text::Utf16FromUtf8(function).c_str(), n, text::Utf16FromUtf8(text).c_str(), raw);
  }

  QVariant RunScript(const QString& script) {
    QVariant result;
    bool done = false;
    m_host->Page()->runJavaScript(script, [&](const QVariant& value) {
      result = value;
      done = true;
    });
    ProcessEventsUntil([&] { return done; });
    return result;
  }

  // Clicks the page's action button once it says `text`.
  bool ClickAction(const std::string& text) {
    const QString script =
        QStringLiteral(
            "(function () { var b = document.querySelector('#actions button');"
            " if (!b || b.textContent !== %1 || b.disabled) return false; b.click(); return true; })()")
            .arg(QString::fromStdString("'" + text + "'"));
    return ProcessEventsUntil([&] { return RunScript(script).toBool(); }, kPageLimitMs);
  }

  // Where the recording line stands in the page, in CSS pixels, and
  // whether the content scrolls.
  struct Layout {
    bool recording = false;
    double top = 0;
    double bottom = 0;
    double visibleTop = 0;
    double visibleBottom = 0;
    int overflow = 0;
  };
  Layout RecordingLine() {
    // Read once the item's pictures have loaded: the line stands below them.
    const QVariant value = RunScript(
        QStringLiteral("(function () { var line = document.querySelector('.phase.recording');"
                       " var stage = document.getElementById('stage'); if (!line) return [0];"
                       " var pictures = Array.prototype.slice.call(stage.querySelectorAll('img'));"
                       " if (!pictures.every(function (p) { return p.complete && p.naturalWidth > 0; })) return [0];"
                       " var l = line.getBoundingClientRect(); var s = stage.getBoundingClientRect();"
                       " return [1, l.top, l.bottom, s.top, s.bottom, stage.scrollHeight - stage.clientHeight]; })()"));
    const QVariantList list = value.toList();
    Layout layout;
    if (list.size() < 6 || list[0].toInt() != 1) return layout;
    layout.recording = true;
    layout.top = list[1].toDouble();
    layout.bottom = list[2].toDouble();
    layout.visibleTop = list[3].toDouble();
    layout.visibleBottom = list[4].toDouble();
    layout.overflow = list[5].toInt();
    return layout;
  }

  std::unique_ptr<PageHost> m_host;
  std::vector<Request> m_requests;
  std::size_t m_seen = 0;
};

TEST_F(ExamPageLayoutTest, TheRecordingLineOfThePictureItemsStandsInViewWithoutScrolling) {
  struct Screen {
    int width;
    int height;
  };
  for (Screen screen : {Screen{1366, 768}, Screen{1920, 1080}}) {
    const std::string name = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    SCOPED_TRACE(name);
    m_requests.clear();
    m_seen = 0;
    PlacePage(PageSizeOn(screen.width, screen.height));
    ASSERT_TRUE(m_host->Load(
        QUrl::fromLocalFile(QString::fromStdString((m_host->OwnFolder() / "student/exam.html").string()))));
    const std::string workData = NextRequest(kWorkData);
    ASSERT_FALSE(workData.empty()) << "the page did not ask for its work";
    Reply(workData, 1, SampleWorkData({"A1", "A2", "B1"}), 1);
    ASSERT_TRUE(ClickAction("继续考试"));
    ASSERT_TRUE(ClickAction("开始本部分"));
    const std::string passage = NextRequest(kMedia, "playaudio");
    ASSERT_FALSE(passage.empty()) << "the passage was not played";
    Reply(passage, 1, "", 0);
    for (int item : {4, 5}) {
      SCOPED_TRACE("item " + std::to_string(item));
      if (item == 5) {
        ASSERT_TRUE(ClickAction("下一题"));
      }
      const std::string question = NextRequest(kMedia, "playaudio");
      ASSERT_FALSE(question.empty()) << "the question was not played";
      Reply(question, 1, "", 0);
      const std::string recording = NextRequest(kMedia, "recordaudio");
      ASSERT_FALSE(recording.empty()) << "no recording started";
      Layout layout;
      ASSERT_TRUE(ProcessEventsUntil([&] { return (layout = RecordingLine()).recording; }))
          << "no recording line below loaded pictures";
      // The screen itself: the page is a window of its own over the host.
      const QRect place(m_host->Window()->mapToGlobal(QPoint(0, 0)), m_host->Window()->size());
      SaveArtifact(QGuiApplication::primaryScreen()
                       ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
                       .toImage(),
                   "exam_page_" + name + "_item" + std::to_string(item) + "_recording");
      EXPECT_EQ(layout.overflow, 0) << "the page scrolls";
      EXPECT_GE(layout.top, layout.visibleTop);
      EXPECT_LE(layout.bottom, layout.visibleBottom)
          << "the recording line ends " << layout.bottom - layout.visibleBottom << " px below the visible page";
      Reply(recording, 1, "", 0);
    }
  }
}

}  // namespace
