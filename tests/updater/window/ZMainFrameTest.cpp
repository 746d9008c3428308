// The update window against the update server peer: the page chosen from the
// update kind, the buttons, the description lines, the progress messages,
// the engine's end message and the drop shadow. Real windows under Xvfb,
// clicked with xdotool and read back from their own rendering.

#include "updater/window/ZMainFrame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dui/controls/CLabelUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "foundation/md5/Md5.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/HeldEngine.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/setup_common/ProbedWizard.h"
#include "tests/updater/CStringPrinter.h"
#include "tests/updater/UpdateServer.h"
#include "tests/updater/UpdateSiteFixture.h"
#include "tests/updater/window/FakeCompositor.h"
#include "updater/agent/ProtConfig.h"
#include "setup_common/config/CSetupProjectController.h"
#include "updater/engine/UpdateMessages.h"
#include "updater/engine/ZUpdateObj.h"
#include "setup_common/window/ZInstallProgressUI.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ClickAt;
using testing_support::GrabScreenOf;
using testing_support::PathText;
using testing_support::ProcessEventsUntil;
using testing_support::ReadBytes;
using testing_support::SaveArtifact;
using testing_support::TempDir;
using testing_support::UpdateServer;
using testing_support::WaitForPostedWork;
using testing_support::WriteBytes;

const std::string kPrefix = LUMOVA_UPDATE_SERVER_PREFIX;
const QColor kBlueButton(0x2f, 0x7f, 0xe0);

// The width of the white words on a page's picture (the top 230 pixels), 0
// when it has none. The pictures' words are 30 pixels high, about as wide
// per character.
int WordsWidth(const QImage& shot) {
  int left = shot.width();
  int right = -1;
  for (int y = 0; y < 230; ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 235 && c.green() > 235 && c.blue() > 235) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return right < 0 ? 0 : right - left + 1;
}
constexpr int kWordWidth = 30;

// The engine without ending the test process.
class TestEngine : public ZUpdateObj {
 public:
  // An update still running must not reach the real EndProcess.
  ~TestEngine() override { StopWorker(); }

 protected:
  void EndProcess(int) override {}
};

// The window as the program runs it, with its controls reachable.
class ProbedFrame : public setup_testing::ProbedWizard<ZMainFrame> {
 public:
  using ProbedWizard::ProbedWizard;
  int Page() { return static_cast<CTabLayoutUI*>(Find(u"CTabLayoutUI_框架页面标签"))->GetCurSel(); }
  void Open() {
    CreateAsTheProgram(u"Lumova更新程序");
    CenterWindow();
    InitShadow();
  }
};

class ZMainFrameTest : public testing_support::UpdateSiteFixture {
 protected:
  ZMainFrameTest() : UpdateSiteFixture("Lumova") {}

  void SetUp() override {
    UpdateSiteFixture::SetUp();
    WriteBytes(dir / "www" / "update" / "files" / "a.txt", "new a");
    WriteBytes(dir / "www" / "list.xml", "<FileList><File FullPathName=\"lumo\\a.txt\" MD5=\"" +
                                             Md5HexOfBuffer("new a", 5) + "\" DownUrl=\"" + kPrefix +
                                             "/files/a.txt\" Size=\"5\"/></FileList>");
    engine.SetCommandLine(u"/tmp/student/Update AppPath=" + PathText(install));
  }

  // The version description: lowest version 1.3.50.0 gives an optional
  // update, 1.4.0.0 a forced one; a file-by-file update.
  void Describe(const std::string& lowest, int descriptions = 1) {
    std::string list;
    for (int i = 0; i < descriptions; ++i) list += "<Describe Value=\"改进" + std::to_string(i) + "\"/>";
    WriteBytes(dir / "www" / "update.xml",
               "<Update><Header Version=\"1.3.56.0\" LowestVersion=\"" + lowest +
                   "\" UpdateType=\"3\"/><SetupPackURL URL=\"\" Size=\"0\"/><UpdateDescribeList>" + list +
                   "</UpdateDescribeList></Update>");
  }

  // Runs the window modally; `probe` runs in its loop once it is on the
  // screen. A deadline closes it with 99.
  UINT RunModal(ProbedFrame& frame, std::function<void()> probe, int deadlineMs = 60000) {
    return ProbedFrame::RunModal(frame, probe, deadlineMs);
  }

  TestEngine engine;
};

TEST_F(ZMainFrameTest, WithoutDocumentsThePageForNoUpdateShowsAndOkClosesWithOne) {
  ProbedFrame frame(engine);
  int page = -1;
  UINT result = RunModal(frame, [&] {
    page = frame.Page();
    QImage shot = GrabScreenOf(frame.Widget());
    SaveArtifact(shot, "update_window_no_update");
    EXPECT_EQ(shot.size(), QSize(560, 400));
    // The picture of the page (green) with its words "当前已是最新版本", and
    // the blue skin button.
    QColor picture = shot.pixelColor(280, 40);
    EXPECT_GT(picture.green(), picture.blue());
    EXPECT_NEAR(WordsWidth(shot), 8 * kWordWidth, kWordWidth / 2) << "eight characters";
    RECT ok = frame.Find(u"CButtonUI_无需升级")->GetPos();
    EXPECT_EQ(ok.right - ok.left, 160);
    EXPECT_EQ(shot.pixelColor(ok.left + 20, ok.top + 5), kBlueButton);
    frame.Click(u"CButtonUI_无需升级");
  });
  EXPECT_EQ(page, ZMainFrame::kPageNoUpdate);
  EXPECT_EQ(result, 1u);
}

TEST_F(ZMainFrameTest, ForcedUpdateOffersNoPostponingAndTheCloseButtonGivesTwo) {
  Describe("1.4.0.0");
  ProbedFrame frame(engine);
  int page = -1;
  bool later = true;
  bool now = false;
  UINT result = RunModal(frame, [&] {
    page = frame.Page();
    later = frame.Shown(u"CButtonUI_下次再说");
    now = frame.Shown(u"CButtonUI_立即更新");
    QImage shot = GrabScreenOf(frame.Widget());
    SaveArtifact(shot, "update_window_forced");
    // The picture of the page (blue) with its words "发现新版本".
    QColor picture = shot.pixelColor(280, 40);
    EXPECT_GT(picture.blue(), picture.green());
    EXPECT_NEAR(WordsWidth(shot), 5 * kWordWidth, kWordWidth / 2) << "five characters";
    RECT close = frame.Find(u"btnClose")->GetPos();
    EXPECT_EQ(close.right, 560 - 8);
    EXPECT_EQ(close.top, 5);
    frame.Click(u"btnClose");
  });
  EXPECT_EQ(page, ZMainFrame::kPageOffer);
  EXPECT_FALSE(later);
  EXPECT_TRUE(now);
  EXPECT_EQ(result, 2u);
}

TEST_F(ZMainFrameTest, OptionalUpdateCanBePutOff) {
  Describe("1.3.50.0");
  ProbedFrame frame(engine);
  bool later = false;
  UINT result = RunModal(frame, [&] {
    later = frame.Shown(u"CButtonUI_下次再说");
    frame.Click(u"CButtonUI_下次再说");
  });
  EXPECT_TRUE(later);
  EXPECT_EQ(result, 1u);
}

// "立即更新": the window grows to 460, the first eight description lines
// appear numbered, the engine updates and its end message closes with 1.
TEST_F(ZMainFrameTest, UpdateNowListsEightLinesRunsTheEngineAndClosesAtItsEnd) {
  Describe("1.3.50.0", 10);
  // The file's download waits until the page has been read: the engine's end
  // message cannot close the window before.
  server.Fault("/update/files/a.txt", "hold:page");
  ProbedFrame frame(engine);
  std::vector<CString> lines;
  QSize grown;
  UINT result = RunModal(
      frame,
      [&] {
        struct ReleasedAtTheEnd {
          const UpdateServer& server;
          ~ReleasedAtTheEnd() { server.Release("page"); }
        } release{server};
        frame.Click(u"CButtonUI_立即更新");
        ASSERT_TRUE(ProcessEventsUntil([&] { return frame.Widget() == nullptr || frame.Page() == 2; }));
        ASSERT_NE(frame.Widget(), nullptr);
        grown = frame.Widget()->size();
        for (int i = 0; i < 8; ++i) {
          CString name;
          name.Format(u"CLabelUI_更新项:%d", i);
          lines.push_back(frame.Find(name.GetString())->GetText());
        }
        SaveArtifact(GrabScreenOf(frame.Widget()), "update_window_updating");
      },
      120000);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(grown, QSize(560, 460));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], u"1.改进0");
  EXPECT_EQ(lines[7], u"8.改进7");
  EXPECT_EQ(frame.Find(u"CLabelUI_更新项:8"), nullptr);
  // The optional file update put the changed file in place.
  EXPECT_EQ(ReadBytes(install / "a.txt"), "new a");
}

TEST_F(ZMainFrameTest, ProgressMessagesMoveTheBarAndThePercentage) {
  ProbedFrame frame(engine);
  frame.Open();
  auto* bar = static_cast<ZInstallProgressUI*>(frame.Find(u"ZProgress_更新进度条"));
  CControlUI* text = frame.Find(u"CLabelUI_进度文本");
  ASSERT_NE(bar, nullptr);
  struct Case {
    WPARAM done;
    LPARAM total;
    int width;
    const char16_t* text;
  };
  const Case cases[] = {
      {1, 3, 173, u"33%"}, {2, 3, 346, u"67%"}, {3, 3, 515, u"100%"}, {1, 0, 515, u"100%"}, {1, -1, 515, u"100%"}};
  for (const Case& c : cases) {
    ::PostMessage(frame.GetHWND(), WM_UPDATE_PROGRESS, c.done, c.total);
    ASSERT_TRUE(WaitForPostedWork());
    EXPECT_EQ(bar->GetFill()->GetFixedWidth(), c.width) << c.done << "/" << c.total;
    EXPECT_EQ(text->GetText(), c.text) << c.done << "/" << c.total;
  }
  ::PostMessage(frame.GetHWND(), WM_UPDATE_DONE, 1, 1);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !::IsWindow(frame.GetHWND()); }, 5000));
}

TEST_F(ZMainFrameTest, ShadowOnlyWithACompositingManagerAndFollowsTheWindow) {
  {
    ProbedFrame plain(engine);
    plain.Open();
    EXPECT_FALSE(Velnix::CShadowWindow::IsLayeringResolved());
    EXPECT_EQ(plain.Shadow().ShadowWidget(), nullptr);
  }
  testing_support::FakeCompositor compositor;
  ASSERT_TRUE(compositor.IsOwner());
  ProbedFrame frame(engine);
  frame.Open();
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return Velnix::CShadowWindow::IsLayeringResolved() && frame.Shadow().ShadowWidget() != nullptr &&
           frame.Shadow().ShadowWidget()->isVisible();
  }));
  QWidget* shadow = frame.Shadow().ShadowWidget();
  RECT rc{};
  ::GetWindowRect(frame.GetHWND(), &rc);
  EXPECT_TRUE(shadow->isVisible());
  EXPECT_EQ(shadow->geometry(), QRect(rc.left - 27, rc.top - 27, 614, 454));
  // The skin image is stretched over the whole shadow: clear inside, darkest
  // along the window's edge, fading outwards.
  const QImage& bitmap = frame.Shadow().Bitmap();
  SaveArtifact(bitmap, "update_window_shadow");
  EXPECT_LT(qAlpha(bitmap.pixel(307, 227)), 16);
  EXPECT_GT(qAlpha(bitmap.pixel(26, 227)), 40);
  EXPECT_LT(qAlpha(bitmap.pixel(0, 227)), 8);

  ::MoveWindow(frame.GetHWND(), 100, 120, 560, 400);
  EXPECT_TRUE(ProcessEventsUntil([&] { return shadow->pos() == QPoint(73, 93); }))
      << "the shadow stays at " << shadow->x() << "," << shadow->y();

  ::ShowWindow(frame.GetHWND(), SW_SHOWMAXIMIZED);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !shadow->isVisible(); })) << "a maximised window keeps its shadow";
  ::ShowWindow(frame.GetHWND(), SW_RESTORE);
  EXPECT_TRUE(ProcessEventsUntil([&] { return shadow->isVisible(); })) << "the restored window has no shadow";
  EXPECT_TRUE(frame.Shadow().IsShown());
}

// Under a window manager, a maximise request (as `wmctrl -b
// add,maximized_vert,maximized_horz` sends it) leaves the window at the
// size of each page.
TEST_F(ZMainFrameTest, UnderAWindowManagerEveryPageKeepsItsSizeAgainstAMaximiseRequest) {
  testing_support::DesktopSession desktop;
  ASSERT_TRUE(desktop.Ready());
  struct Step {
    const char* state;
    const char* lowestVersion;  // null: no documents, no update
    bool updateNow;
    int height;
  };
  for (const Step& step : {Step{"no_update", nullptr, false, 400}, Step{"offer", "1.3.50.0", false, 400},
                           Step{"updating", "1.3.50.0", true, 460}}) {
    if (step.lowestVersion != nullptr) Describe(step.lowestVersion);
    // The update waits until the engine goes, after the window.
    testing_support::HeldEngine<TestEngine> held;
    held.SetCommandLine(u"/tmp/student/Update AppPath=" + PathText(install));
    ProbedFrame frame(held);
    frame.Open();
    if (step.updateNow) frame.OnUpdateNowClick();
    const QSize size(560, step.height);
    // The page's size as the window manager made it, before the request.
    EXPECT_TRUE(ProcessEventsUntil([&] { return testing_support::ScreenSizeOf(frame.GetHWND()) == size; }))
        << step.state;
    EXPECT_EQ(testing_support::SizeAfterMaximiseRequest(frame.GetHWND()), size) << step.state;
    EXPECT_TRUE(ProcessEventsUntil([&] { return frame.Widget()->size() == size; })) << step.state;
    SaveArtifact(GrabScreenOf(frame.Widget()), std::string("update_window_wm_") + step.state);
    frame.Close(1);
    ProcessEventsUntil([&] { return !::IsWindow(frame.GetHWND()); });
  }
}

// On a desktop with a compositing manager, the shadow shows on the screen
// around the window as it should look: darkest at the window's edge and
// fading outwards, on the first pages and while updating.
TEST_F(ZMainFrameTest, UnderACompositorTheShadowFadesFromTheWindowsEdgeOutwards) {
  testing_support::DesktopSession desktop(testing_support::DesktopSession::Compositing::kXcompmgr);
  ASSERT_TRUE(desktop.Ready());
  Describe("1.3.50.0");
  testing_support::HeldEngine<TestEngine> held;
  held.SetCommandLine(u"/tmp/student/Update AppPath=" + PathText(install));
  ProbedFrame frame(held);
  frame.Open();
  for (bool updating : {false, true}) {
    if (updating) frame.OnUpdateNowClick();
    const int height = updating ? 460 : 400;
    ASSERT_TRUE(ProcessEventsUntil([&] {
      QWidget* shadow = frame.Shadow().ShadowWidget();
      return frame.Widget()->height() == height && shadow != nullptr && shadow->isVisible() &&
             shadow->height() == height + 54;
    }));
    QImage picture;
    const std::string fault = testing_support::WaitForShadowFade(frame.GetHWND(), QSize(560, height), 27, &picture);
    SaveArtifact(picture, updating ? "update_window_shadow_updating" : "update_window_shadow_screen");
    EXPECT_EQ(fault, "") << (updating ? "updating" : "offer");
  }
  frame.Close(1);
  ProcessEventsUntil([&] { return !::IsWindow(frame.GetHWND()); });
}

}  // namespace
