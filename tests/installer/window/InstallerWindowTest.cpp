// The installer's window under Xvfb: the settings page (agreement, options
// panel, folder choice), a real installation from a payload with the
// progress and finish pages, and the licence text; under the openbox window
// manager, the size of every page against a maximise request.

#include "installer/window/ZMainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

#include "dui/controls/COptionUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "installer/engine/InstallMessages.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/registry/InstalledProduct.h"
#include "installer/window/CLicenseAgreementWnd.h"
#include "installer/window/InstallFolderChoice.h"
#include "installer/window/ZImageView.h"
#include "installer/window/ZPage2.h"
#include "platform/resource/Resources.h"
#include "platform/window/DispatchGate.h"
#include "platform/window/GuiThreadPost.h"
#include "platform/window/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"
#include "tests/installer/MessageBoxAnswerer.h"
#include "tests/installer/SetupTestFixture.h"
#include "tests/setup_common/ProbedWizard.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/HeldEngine.h"
#include "setup_common/config/CSetupProjectController.h"
#include "setup_common/program/SetupApplication.h"
#include "setup_common/window/ZInstallProgressUI.h"

namespace {

using namespace setup_testing;
using testing_support::DesktopSession;
using testing_support::DragBy;
using testing_support::GrabScreenOf;
using testing_support::IsOnScreen;
using testing_support::PathText;
using testing_support::ProcessEventsUntil;
using testing_support::SaveArtifact;

class ProbedInstaller : public ProbedWizard<installer::ZMainFrame> {
 public:
  using ProbedWizard::ProbedWizard;
  int Page() { return static_cast<CTabLayoutUI*>(Find(u"CTabLayoutUI_框架页面容器"))->GetCurSel(); }
  int Height() const { return Widget()->height(); }
  void Open() {
    CreateAsTheProgram(u"Lumova安装程序");
    CenterWindow();
    InitShadow();
  }
};

CString g_chosen;
CString ChooseForTest(const CString&) { return g_chosen; }

// The engine whose installation waits until the test lets it go.
class HeldEngine : public testing_support::HeldEngine<ZInstallObj> {
 public:
  HeldEngine() : testing_support::HeldEngine<ZInstallObj>(ShippedNames(), resource::ModuleByName("payload_good")) {}
};

class ProbedLicence : public installer::CLicenseAgreementWnd {
 public:
  CControlUI* Find(const char16_t* name) { return m_PaintManager.FindControl(CString(name)); }
  void Open(HWND owner) {
    Create(owner, u"", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0);
    CenterWindow();
  }
};

class InstallerWindowTest : public SetupTestFixture {
 protected:
  void SetUp() override {
    SetupTestFixture::SetUp();
    CSetupProjectController::GetInstance()->ParseConfig(
        "{\"projectname\":\"student\",\"appname\":\"Lumova\",\"brandname\":\"Lumova\"}");
    installer::ZPage2::SetFolderChooser(&ChooseForTest);
  }
  void TearDown() override {
    installer::ZPage2::SetFolderChooser(nullptr);
    SetupTestFixture::TearDown();
  }
  ZInstallObj m_engine{ShippedNames(), resource::ModuleByName("payload_good")};

  // Opens the installer on an engine that holds the installation until it
  // is released and takes it through its pages (settings, the options
  // panel opened, and closed again when asked, installing, finished),
  // calling `atPage` on each with the page's height.
  void WalkThePages(bool closeTheOptionsAgain,
                    const std::function<void(ProbedInstaller&, const char* state, int height)>& atPage) {
    HeldEngine engine;
    ProbedInstaller frame(engine);
    frame.Open();
    auto* settings = static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"));
    g_chosen = PathText(m_dir / "apps");
    settings->OnBrowse();
    atPage(frame, "settings", 400);
    settings->ToggleOptionsPanel();
    atPage(frame, "options", 540);
    if (closeTheOptionsAgain) {
      settings->ToggleOptionsPanel();
      atPage(frame, "options_closed", 400);
    }
    frame.OnInstallClick();
    atPage(frame, "installing", 460);
    engine.Release();
    ProcessEventsUntil([&] { return frame.Page() == 3; }, 30000);
    atPage(frame, "finished", 350);
  }
};

TEST_F(InstallerWindowTest, SettingsPageAgreementEnablesInstallAndTheOptionsPanelToggles) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  ASSERT_TRUE(ProcessEventsUntil([&] { return IsOnScreen(frame.Widget()); }));
  EXPECT_EQ(frame.Page(), 1);
  EXPECT_EQ(frame.Height(), 400);
  SaveArtifact(GrabScreenOf(frame.Widget()), "installer_settings");
  CControlUI* install = frame.Find(u"CButtonUI_立即安装");
  auto* agree = static_cast<COptionUI*>(frame.Find(u"COptionUI_阅读并同意"));
  EXPECT_FALSE(install->IsEnabled());
  agree->Selected(true);
  EXPECT_TRUE(ProcessEventsUntil([&] { return install->IsEnabled(); }));
  agree->Selected(false);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !install->IsEnabled(); }));

  auto* settings = static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"));
  settings->ToggleOptionsPanel();
  EXPECT_TRUE(ProcessEventsUntil([&] { return frame.Height() == 540; })) << frame.Height();
  EXPECT_TRUE(frame.Find(u"CContainerUI_自定义选项面板")->IsVisible());
  EXPECT_EQ(frame.Find(u"CEditUI_安装路径")->GetText(), u"/opt/lumo");
  SaveArtifact(GrabScreenOf(frame.Widget()), "installer_options");
  settings->ToggleOptionsPanel();
  EXPECT_TRUE(ProcessEventsUntil([&] { return frame.Height() == 400; })) << frame.Height();
  EXPECT_FALSE(frame.Find(u"CContainerUI_自定义选项面板")->IsVisible());
  EXPECT_EQ(static_cast<CButtonUI*>(frame.Find(u"CButtonUI_自定义选项"))->GetNormalImage(),
            u"file='down.png' dest='2,4,18,20' source='0,0,16,16'");
}

TEST_F(InstallerWindowTest, AChosenFolderWithABlankIsRefusedForTheDefault) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  auto* settings = static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"));
  g_chosen = u"  /srv/apps ";
  settings->OnBrowse();
  EXPECT_EQ(frame.Find(u"CEditUI_安装路径")->GetText(), u"/srv/apps");
  // The refusal is a message box; answer it as soon as it shows.
  MessageBoxAnswerer answer;
  answer.artifact = "installer_blank_refused";
  g_chosen = u"/srv/Program Files";
  settings->OnBrowse();
  QString shown = answer.shown;
  EXPECT_TRUE(shown.contains(QString::fromUtf16(u"/srv/Program Files 该安装路径包括有空格，请换路径")))
      << shown.toStdString();
  EXPECT_EQ(frame.Find(u"CEditUI_安装路径")->GetText(), u"/opt/lumo");
  g_chosen = u"";
  settings->OnBrowse();
  EXPECT_EQ(frame.Find(u"CEditUI_安装路径")->GetText(), u"/opt/lumo");
}

// The bar as the installing page shows it: empty at first (its pale track
// from end to end), then blue as far as the progress goes.
TEST_F(InstallerWindowTest, ProgressMessagesMoveTheBarAndTheText) {
  HeldEngine engine;
  ProbedInstaller frame(engine);
  frame.Open();
  g_chosen = PathText(m_dir / "apps");
  static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"))->OnBrowse();
  frame.OnInstallClick();
  ASSERT_EQ(frame.Page(), 2);
  auto* bar = static_cast<ZInstallProgressUI*>(frame.Find(u"ZProgress_安装进度"));
  EXPECT_EQ(bar->GetRemainder(), nullptr);
  // Whether the bar is blue (its fill) at `x` pixels from its start; its
  // track is a pale grey.
  RECT track{};
  auto blueAt = [&](const QImage& shot, int x) {
    const QColor color = shot.pixelColor(track.left + x, (track.top + track.bottom) / 2);
    return color.blue() - color.red() > 100;
  };
  struct Case {
    bool posted;
    WPARAM done;
    int width;
    const char16_t* text;
  };
  for (const Case& c : {Case{false, 0, 0, u"0%"}, Case{true, 0, 0, u"0%"}, Case{true, 167, 259, u"49%"},
                        Case{true, 334, 515, u"99%"}, Case{true, 335, 515, u"100%"}}) {
    SCOPED_TRACE(c.posted ? std::to_string(c.done) + " of 335" : "before any progress");
    if (c.posted) {
      ::PostMessage(frame.GetHWND(), WM_INSTALL_PROGRESS, c.done, 335);
      bool handled = false;  // posted work runs in order: the message was handled first
      PostToGuiThread([&] { handled = true; }, DispatchGate::Run);
      ASSERT_TRUE(ProcessEventsUntil([&] { return handled; }, 10000));
    }
    EXPECT_EQ(frame.Find(u"CLabelUI_安装进度")->GetText(), c.text);
    EXPECT_EQ(bar->GetFill()->IsVisible() ? bar->GetFill()->GetFixedWidth() : 0, c.width);
    const QImage shot = GrabScreenOf(frame.Widget());
    track = bar->GetPos();  // laid out for the picture
    ASSERT_EQ(RectWidth(track), 520);
    if (!c.posted) SaveArtifact(shot, "installer_installing_empty_bar");
    // The fill reaches its width, the point (5 pixels) follows, the track
    // shows after them.
    if (c.width > 0) {
      EXPECT_TRUE(blueAt(shot, c.width - 5)) << "the fill";
    }
    EXPECT_TRUE(blueAt(shot, c.width + 2)) << "the point";
    if (c.width < 515) {
      EXPECT_FALSE(blueAt(shot, c.width + 10)) << "the track";
      EXPECT_FALSE(blueAt(shot, RectWidth(track) - 1)) << "the track's end";
    }
  }
  engine.Release();
  EXPECT_TRUE(ProcessEventsUntil([&] { return frame.Page() == 3; }, 30000));
}

TEST_F(InstallerWindowTest, InstallRunsTheEngineThenTheFinishPageAndTheFinishButtonCloses) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  auto* settings = static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"));
  g_chosen = PathText(m_dir / "apps");
  settings->OnBrowse();
  static_cast<COptionUI*>(frame.Find(u"COptionUI_建立桌面快捷方式"))->Selected(false);
  frame.OnInstallClick();
  EXPECT_EQ(frame.Page(), 2);
  EXPECT_EQ(frame.Height(), 460);
  EXPECT_EQ(frame.Find(u"CLabelUI_安装进度")->GetText(), u"0%");
  EXPECT_EQ(m_engine.createDesktopLink, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return frame.Page() == 3; }, 30000));
  EXPECT_EQ(frame.Height(), 350);
  // The last file extracted brought the bar and its text to the end.
  EXPECT_EQ(frame.Find(u"CLabelUI_安装进度")->GetText(), u"100%");
  EXPECT_EQ(static_cast<ZInstallProgressUI*>(frame.Find(u"ZProgress_安装进度"))->GetFill()->GetFixedWidth(), 515);
  SaveArtifact(GrabScreenOf(frame.Widget()), "installer_finished");
  InstalledProductInfo info;
  ASSERT_TRUE(QueryInstalledProduct(u"student", info));
  EXPECT_EQ(info.InstallPath, PathText(m_dir / "apps" / "student"));
  EXPECT_TRUE(std::filesystem::exists(m_dir / "apps" / "student" / "Lumova"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "home" / "Desktop" / "Lumo考试.desktop"));
}

// The window shows the engine's failure in the Part's message box on its own
// thread, registers nothing and closes; the program then ends with 1.
TEST_F(InstallerWindowTest, AFolderThatCannotBeCreatedIsShownInAMessageBoxAndTheWindowCloses) {
  testing_support::WriteBytes(m_dir / "taken", "a file where the folder belongs");
  ProbedInstaller frame(m_engine);
  frame.Open();
  auto* settings = static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"));
  g_chosen = PathText(m_dir / "taken");
  settings->OnBrowse();
  MessageBoxAnswerer answer;
  answer.artifact = "installer_folder_failure";
  frame.OnInstallClick();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !answer.shown.isEmpty(); }, 30000));
  EXPECT_TRUE(answer.shown.contains(QString::fromStdString("创建文件夹:" + (m_dir / "taken").string() + " 失败")))
      << answer.shown.toStdString();
  EXPECT_TRUE(answer.onGuiThread);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !::IsWindow(frame.GetHWND()); }, 10000));
  EXPECT_TRUE(frame.InstallFailed());
  InstalledProductInfo info;
  EXPECT_FALSE(QueryInstalledProduct(u"student", info));
}

// The link opens the licence over the disabled main window, as a tool
// window (no taskbar entry: its type and state are set before it is mapped),
// with the skin's scroll bar always shown; its close button ends it with 1;
// each opening shows the same text, read-only.
TEST_F(InstallerWindowTest, LicenceWindowOpensModallyWithTheTextAndClosesWithItsButton) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  auto* settings = static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"));
  for (int opening = 0; opening < 2; ++opening) {
    bool ownerEnabled = true;
    CString text;
    QSize size;
    QImage shot;
    std::string properties;
    // The licence window once it is on the screen (its modal loop runs).
    const auto licence = []() -> QWidget* {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && GetWindowText(HwndFromWidget(widget)).IsEmpty() && widget->width() == 560 &&
            widget->height() == 540 && IsOnScreen(widget)) {
          return widget;
        }
      }
      return nullptr;
    };
    QObject scope;  // ends the look for the window with this opening
    testing_support::WhenReady(
        &scope, [&] { return licence() != nullptr; },
        [&] {
          QWidget* widget = licence();
          ownerEnabled = IsWindowEnabled(frame.GetHWND());
          size = widget->size();
          shot = GrabScreenOf(widget);
          SaveArtifact(shot, "installer_licence");
          properties =
              testing_support::RunShell("xprop -id " + std::to_string(NativeWindowId(HwndFromWidget(widget), false)) +
                                        " _NET_WM_WINDOW_TYPE _NET_WM_STATE");
          text = installer::CLicenseAgreementWnd::LoadLicenseText();
          // The close button: inset 5, 20 wide, at the right end of the title row.
          testing_support::ClickAt(widget, 560 - 5 - 10, 15);
        });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->height() == 540) ::PostMessage(HwndFromWidget(widget), WM_CLOSE, 99, 0);
      }
    });
    deadline.start(60000);
    settings->ShowLicenseWindow();
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(size, QSize(560, 540));
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_TRUE(IsWindowEnabled(frame.GetHWND()));
    EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos) << properties;
    EXPECT_NE(properties.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << properties;
    // The shipped text needs no scrolling, yet the scroll bar shows: the
    // track of "scroll_bk.png" (grey 240), 15 wide at the right edge of the
    // text, and the text's white background left of it.
    ASSERT_FALSE(shot.isNull());
    const int bottom = 540 - 5 - 20;
    EXPECT_EQ(shot.pixelColor(560 - 8, 30 + 10), QColor(240, 240, 240)) << "the track";
    EXPECT_EQ(shot.pixelColor(560 - 8, bottom), QColor(240, 240, 240)) << "the track";
    EXPECT_EQ(shot.pixelColor(560 - 15, bottom), QColor(240, 240, 240)) << "15 pixels wide";
    EXPECT_EQ(shot.pixelColor(560 - 17, bottom), QColor(255, 255, 255)) << "the text area";
  }
}

// With a text longer than the window, the thumb of "scrollnor.png" shows at
// the top of the track in its normal (grey 200), hot (168, the mouse over
// it) and pushed (136, pressed) frames.
TEST_F(InstallerWindowTest, TheLicenceScrollBarShowsTheSkinsThumbInEachState) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  ProbedLicence licence;
  licence.Open(frame.GetHWND());
  CString longText;
  for (int line = 0; line < 200; ++line)
    longText += CString(u"第") + testing_support::PathText(std::to_string(line)) + u"条\r\n";
  licence.Find(u"ui_ctrl_richedit_licenseagreementwnd_content")->SetText(longText);
  QWidget* window = WidgetFromHwnd(licence.GetHWND());
  const QPoint thumb(560 - 8, 30 + 12);
  // The text is laid out and the scroll bar shown: the thumb in its normal
  // frame.
  QImage normal;
  EXPECT_TRUE(ProcessEventsUntil([&] {
    normal = GrabScreenOf(window);
    return IsOnScreen(window) && normal.pixelColor(thumb) == QColor(200, 200, 200);
  })) << normal.pixelColor(thumb).name().toStdString();
  SaveArtifact(normal, "installer_licence_scrolled");
  EXPECT_EQ(normal.pixelColor(560 - 8, 540 - 25), QColor(240, 240, 240)) << "the track below the thumb";

  window->raise();
  window->activateWindow();
  testing_support::WaitUntilInputHandled();
  const QPoint global = window->mapToGlobal(thumb);
  const std::string at = std::to_string(global.x()) + " " + std::to_string(global.y());
  const auto thumbShows = [&](QColor colour) {
    return ProcessEventsUntil([&] { return GrabScreenOf(window).pixelColor(thumb) == colour; });
  };
  testing_support::RunXdotool("mousemove --sync " + at);
  EXPECT_TRUE(thumbShows(QColor(168, 168, 168))) << "hot";
  testing_support::RunXdotool("mousedown 1");
  EXPECT_TRUE(thumbShows(QColor(136, 136, 136))) << "pushed";
  testing_support::RunXdotool("mouseup 1");
  const HWND hwnd = licence.GetHWND();
  licence.Close(1);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !::IsWindow(hwnd); }));
}

TEST_F(InstallerWindowTest, LicenceTextKeepsItsByteOrderMark) {
  CString text = installer::CLicenseAgreementWnd::LoadLicenseText();
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_EQ(text[0], u'\xFEFF');
  EXPECT_GE(text.Find(u"软件许可使用协议"), 0);
  EXPECT_GE(text.Find(u"\r\n"), 0);
}

// The installing page shows the animation's picture at once, also when the
// settings page stayed open for longer than a frame's time (a timer round
// passed while the progress page was hidden).
TEST_F(InstallerWindowTest, TheAnimationShowsItsPictureAsSoonAsTheInstallingPageShows) {
  for (bool roundPassedBefore : {false, true}) {
    SCOPED_TRACE(roundPassedBefore ? "after a timer round on the settings page" : "at once");
    HeldEngine engine;
    ProbedInstaller frame(engine);
    frame.Open();
    auto* animation = static_cast<installer::ZImageView*>(frame.Find(u"动画面板"));
    ASSERT_NE(animation, nullptr);
    ASSERT_GE(animation->FrameCount(), 1);
    if (roundPassedBefore) {
      TEventUI tick;
      tick.Type = UIEVENT_TIMER;
      tick.wParam = installer::ZImageView::kTimerId;
      animation->DoEvent(tick);
    }
    g_chosen = PathText(m_dir / (roundPassedBefore ? "late" : "apps"));
    static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"))->OnBrowse();
    frame.OnInstallClick();
    QImage shot = GrabScreenOf(frame.Widget());
    SaveArtifact(shot, roundPassedBefore ? "installer_installing_late" : "installer_installing");
    // "animate_pic1.png" is blue from its top; the bare panel is white.
    const QColor top = shot.pixelColor(20, 20);
    EXPECT_GT(top.blue() - top.red(), 60) << "the animation panel shows " << top.name().toStdString();
    engine.Release();
    EXPECT_TRUE(ProcessEventsUntil([&] { return frame.Page() == 3; }, 30000));
  }
}

// Where a press and a move of the mouse drag the window: anywhere but the
// controls on the settings and finish pages, nowhere while it installs.
TEST_F(InstallerWindowTest, TheWindowDragsExceptOnControlsAndNeverWhileItInstalls) {
  HeldEngine engine;
  ProbedInstaller frame(engine);
  frame.Open();
  ::MoveWindow(frame.GetHWND(), 100, 100, 560, 400);
  g_chosen = PathText(m_dir / "apps");
  static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"))->OnBrowse();
  static_cast<COptionUI*>(frame.Find(u"COptionUI_阅读并同意"))->Selected(true);
  auto middleOf = [&](const char16_t* name) {
    RECT rc = frame.Find(name)->GetPos();
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  };
  struct Row {
    const char* where;
    std::function<void()> reach;
    std::function<QPoint()> from;
    bool drags;
  };
  const Row rows[] = {
      {"settings page, the picture", [] {}, [] { return QPoint(30, 30); }, true},
      {"settings page, the white panel", [] {}, [] { return QPoint(30, 260); }, true},
      {"settings page, the install button", [] {}, [&] { return middleOf(u"CButtonUI_立即安装"); }, false},
      {"settings page, the agreement option", [] {}, [&] { return middleOf(u"COptionUI_阅读并同意"); }, false},
      {"installing, the animation", [&] { frame.OnInstallClick(); }, [] { return QPoint(280, 200); }, false},
      {"installing, the progress panel", [] {}, [] { return QPoint(30, 445); }, false},
      {"installing, the corner", [] {}, [] { return QPoint(3, 3); }, false},
      {"finish page, the picture",
       [&] {
         engine.Release();
         ASSERT_TRUE(ProcessEventsUntil([&] { return frame.Page() == 3; }, 30000));
       },
       [] { return QPoint(30, 30); }, true},
  };
  for (const Row& row : rows) {
    row.reach();
    // The page's size is the window's on the screen.
    testing_support::WaitUntilInputHandled();
    const QPoint before = frame.Widget()->pos();
    DragBy(frame.Widget(), row.from(), 40, 30);
    const QPoint moved = before + QPoint(40, 30);
    if (row.drags) {
      EXPECT_TRUE(ProcessEventsUntil([&] { return frame.Widget()->pos() == moved; })) << row.where;
    } else {
      EXPECT_EQ(frame.Widget()->pos(), before) << row.where;
    }
  }
}

// Under a window manager, a maximise request (as `wmctrl -b
// add,maximized_vert,maximized_horz` sends it) leaves the window at the
// size of each page, and the licence window at its own.
TEST_F(InstallerWindowTest, UnderAWindowManagerEveryPageKeepsItsSizeAgainstAMaximiseRequest) {
  DesktopSession desktop;
  ASSERT_TRUE(desktop.Ready());
  WalkThePages(true, [&](ProbedInstaller& frame, const char* state, int height) {
    const QSize size(560, height);
    // The page's size as the window manager made it, before the request.
    EXPECT_TRUE(ProcessEventsUntil([&] { return testing_support::ScreenSizeOf(frame.GetHWND()) == size; })) << state;
    EXPECT_EQ(testing_support::SizeAfterMaximiseRequest(frame.GetHWND()), size) << state;
    EXPECT_TRUE(ProcessEventsUntil([&] { return frame.Widget()->size() == size; })) << state;
    SaveArtifact(GrabScreenOf(frame.Widget()), std::string("installer_wm_") + state);
    if (std::string_view(state) != "finished") return;
    ProbedLicence licence;
    licence.Open(frame.GetHWND());
    EXPECT_TRUE(
        ProcessEventsUntil([&] { return testing_support::ScreenSizeOf(licence.GetHWND()) == QSize(560, 540); }));
    EXPECT_EQ(testing_support::SizeAfterMaximiseRequest(licence.GetHWND()), QSize(560, 540)) << "licence";
    const HWND hwnd = licence.GetHWND();
    licence.Close(1);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !::IsWindow(hwnd); }));
  });
}

// The path edit's frame runs whole along its four edges, its middle
// stretched to the edit's width.
TEST_F(InstallerWindowTest, ThePathEditsFrameRunsAlongItsWholeWidth) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"))->ToggleOptionsPanel();
  ASSERT_TRUE(ProcessEventsUntil([&] { return frame.Height() == 540; })) << frame.Height();
  const QImage shot = GrabScreenOf(frame.Widget());
  SaveArtifact(shot, "installer_path_edit");
  const RECT rc = frame.Find(u"CEditUI_安装路径")->GetPos();
  ASSERT_GT(rc.right - rc.left, 320) << "wider than its picture";
  const QColor border(0xcc, 0xcc, 0xcc);
  std::string gaps;
  auto check = [&](int x, int y) {
    if (shot.pixelColor(x, y) != border && gaps.size() < 200) gaps += std::to_string(x) + "," + std::to_string(y) + " ";
  };
  for (int x = rc.left; x < rc.right; ++x) {
    check(x, rc.top);
    check(x, rc.bottom - 1);
  }
  for (int y = rc.top; y < rc.bottom; ++y) {
    check(rc.left, y);
    check(rc.right - 1, y);
  }
  EXPECT_EQ(gaps, "") << "the frame has gaps at these points";
  EXPECT_EQ(shot.pixelColor((rc.left + rc.right) / 2, rc.top + 3), QColor(Qt::white)) << "its inside";
}

// On a desktop with a compositing manager, the shadow around the window of
// each page is darkest at the window's edge and fades outwards.
TEST_F(InstallerWindowTest, UnderACompositorEveryPagesShadowFadesFromTheWindowsEdgeOutwards) {
  DesktopSession desktop(DesktopSession::Compositing::kXcompmgr);
  ASSERT_TRUE(desktop.Ready());
  WalkThePages(false, [&](ProbedInstaller& frame, const char* state, int height) {
    ASSERT_TRUE(ProcessEventsUntil([&] {
      QWidget* shadow = frame.Shadow().ShadowWidget();
      return frame.Height() == height && shadow != nullptr && shadow->isVisible() && shadow->height() == height + 54;
    })) << state;
    QImage picture;
    const std::string fault = testing_support::WaitForShadowFade(frame.GetHWND(), QSize(560, height), 27, &picture);
    SaveArtifact(picture, std::string("installer_shadow_") + state);
    EXPECT_EQ(fault, "") << state;
  });
}

// With the Qt translation the setup programs load, Qt's own folder chooser
// (the one "浏览" opens) speaks Chinese: no English on its buttons and
// labels. Cancelled, it chooses nothing.
TEST_F(InstallerWindowTest, TheFolderChooserSpeaksChinese) {
  QTranslator translation;
  ASSERT_TRUE(InstallQtChineseTranslation(translation));
  QStringList texts;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible()) return;
    probe.stop();
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->isVisible()) texts << button->text();
    }
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->isVisible()) texts << label->text();
    }
    SaveArtifact(GrabScreenOf(dialog), "installer_folder_chooser");
    dialog->close();
  });
  probe.start(100);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  deadline.start(20000);
  EXPECT_TRUE(installer::BrowseForFolder(u"选择安装路径").IsEmpty());
  QCoreApplication::removeTranslator(&translation);
  const QString shown = texts.join(QStringLiteral("|"));
  EXPECT_TRUE(texts.contains(QString::fromUtf16(u"取消"))) << shown.toStdString();
  for (const char* english : {"Cancel", "&Cancel", "Choose", "&Choose", "Look in:", "Directory:", "Files of type:"}) {
    EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english << " in " << shown.toStdString();
  }
}

}  // namespace
