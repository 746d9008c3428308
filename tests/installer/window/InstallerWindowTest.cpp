// The installer's window under Xvfb: the settings page (agreement, options
// panel, folder choice), a real installation from a payload with the
// progress and finish pages, and the licence text.

#include "installer/window/ZMainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "dui/controls/COptionUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "installer/engine/InstallMessages.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/registry/InstalledProduct.h"
#include "installer/window/CLicenseAgreementWnd.h"
#include "installer/window/ZPage2.h"
#include "platform/resource/Resources.h"
#include "platform/window/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"
#include "tests/installer/MessageBoxAnswerer.h"
#include "tests/installer/SetupTestFixture.h"
#include "updater/config/CSetupProjectController.h"
#include "updater/setup_common/ZInstallProgressUI.h"

namespace {

using namespace setup_testing;
using testing_support::GrabScreenOf;
using testing_support::PathText;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::SaveArtifact;

class ProbedInstaller : public installer::ZMainFrame {
 public:
  using ZMainFrame::ZMainFrame;
  CControlUI* Find(const char16_t* name) { return m_PaintManager.FindControl(CString(name)); }
  int Page() { return static_cast<CTabLayoutUI*>(Find(u"CTabLayoutUI_框架页面容器"))->GetCurSel(); }
  QWidget* Widget() const { return WidgetFromHwnd(m_hWnd); }
  int Height() const { return Widget()->height(); }
  void Open() {
    Create(nullptr, u"Lumova安装程序", WS_VISIBLE | 0x00CF0000, 0x100);
    CenterWindow();
    InitShadow();
  }
};

CString g_chosen;
CString ChooseForTest(const CString&) { return g_chosen; }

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
};

TEST_F(InstallerWindowTest, SettingsPageAgreementEnablesInstallAndTheOptionsPanelToggles) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  ProcessEventsFor(200);
  EXPECT_EQ(frame.Page(), 1);
  EXPECT_EQ(frame.Height(), 400);
  SaveArtifact(GrabScreenOf(frame.Widget()), "installer_settings");
  CControlUI* install = frame.Find(u"CButtonUI_立即安装");
  auto* agree = static_cast<COptionUI*>(frame.Find(u"COptionUI_阅读并同意"));
  EXPECT_FALSE(install->IsEnabled());
  agree->Selected(true);
  ProcessEventsFor(50);
  EXPECT_TRUE(install->IsEnabled());
  agree->Selected(false);
  ProcessEventsFor(50);
  EXPECT_FALSE(install->IsEnabled());

  auto* settings = static_cast<installer::ZPage2*>(frame.Find(u"ZPage2_安装设置页"));
  settings->ToggleOptionsPanel();
  ProcessEventsFor(100);
  EXPECT_EQ(frame.Height(), 540);
  EXPECT_TRUE(frame.Find(u"CContainerUI_自定义选项面板")->IsVisible());
  EXPECT_EQ(frame.Find(u"CEditUI_安装路径")->GetText(), u"/opt/lumo");
  SaveArtifact(GrabScreenOf(frame.Widget()), "installer_options");
  settings->ToggleOptionsPanel();
  ProcessEventsFor(100);
  EXPECT_EQ(frame.Height(), 400);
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

TEST_F(InstallerWindowTest, ProgressMessagesMoveTheBarAndTheText) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  EXPECT_EQ(frame.Find(u"CLabelUI_安装进度")->GetText(), u"22%");
  auto* bar = static_cast<ZInstallProgressUI*>(frame.Find(u"ZProgress_安装进度"));
  EXPECT_EQ(bar->GetRemainder(), nullptr);
  struct Case {
    WPARAM done;
    int width;
    const char16_t* text;
  };
  for (const Case& c : {Case{0, 0, u"0%"}, Case{167, 259, u"49%"}, Case{334, 515, u"99%"}}) {
    ::PostMessage(frame.GetHWND(), WM_INSTALL_PROGRESS, c.done, 335);
    ProcessEventsFor(50);
    EXPECT_EQ(bar->GetFill()->GetFixedWidth(), c.width);
    EXPECT_EQ(frame.Find(u"CLabelUI_安装进度")->GetText(), c.text);
  }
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
  EXPECT_EQ(m_engine.createDesktopLink, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return frame.Page() == 3; }, 30000));
  EXPECT_EQ(frame.Height(), 350);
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
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      ownerEnabled = IsWindowEnabled(frame.GetHWND());
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        HWND hwnd = HwndFromWidget(widget);
        if (widget->isVisible() && GetWindowText(hwnd).IsEmpty() && widget->width() == 560 && widget->height() == 540) {
          size = widget->size();
          shot = GrabScreenOf(widget);
          SaveArtifact(shot, "installer_licence");
          properties = testing_support::RunShell("xprop -id " + std::to_string(NativeWindowId(hwnd, false)) +
                                                 " _NET_WM_WINDOW_TYPE _NET_WM_STATE");
          text = installer::CLicenseAgreementWnd::LoadLicenseText();
          // The close button: inset 5, 20 wide, at the right end of the title row.
          testing_support::ClickAt(widget, 560 - 5 - 10, 15);
        }
      }
    });
    probe.start(400);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->height() == 540) ::PostMessage(HwndFromWidget(widget), WM_CLOSE, 99, 0);
      }
    });
    deadline.start(20000);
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

class ProbedLicence : public installer::CLicenseAgreementWnd {
 public:
  CControlUI* Find(const char16_t* name) { return m_PaintManager.FindControl(CString(name)); }
};

// With a text longer than the window, the thumb of "scrollnor.png" shows at
// the top of the track in its normal (grey 200), hot (168, the mouse over
// it) and pushed (136, pressed) frames.
TEST_F(InstallerWindowTest, TheLicenceScrollBarShowsTheSkinsThumbInEachState) {
  ProbedInstaller frame(m_engine);
  frame.Open();
  ProbedLicence licence;
  licence.Create(frame.GetHWND(), u"", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0);
  licence.CenterWindow();
  CString longText;
  for (int line = 0; line < 200; ++line) longText += CString(u"第") + testing_support::PathText(std::to_string(line)) + u"条\r\n";
  licence.Find(u"ui_ctrl_richedit_licenseagreementwnd_content")->SetText(longText);
  QWidget* window = WidgetFromHwnd(licence.GetHWND());
  ProcessEventsFor(300);
  const QPoint thumb(560 - 8, 30 + 12);
  QImage normal = GrabScreenOf(window);
  SaveArtifact(normal, "installer_licence_scrolled");
  EXPECT_EQ(normal.pixelColor(thumb), QColor(200, 200, 200));
  EXPECT_EQ(normal.pixelColor(560 - 8, 540 - 25), QColor(240, 240, 240)) << "the track below the thumb";

  window->raise();
  window->activateWindow();
  ProcessEventsFor(50);
  const QPoint global = window->mapToGlobal(thumb);
  const std::string at = std::to_string(global.x()) + " " + std::to_string(global.y());
  testing_support::RunShell("xdotool mousemove --sync " + at);
  ProcessEventsFor(300);
  EXPECT_EQ(GrabScreenOf(window).pixelColor(thumb), QColor(168, 168, 168)) << "hot";
  testing_support::RunShell("xdotool mousedown 1");
  ProcessEventsFor(300);
  EXPECT_EQ(GrabScreenOf(window).pixelColor(thumb), QColor(136, 136, 136)) << "pushed";
  testing_support::RunShell("xdotool mouseup 1");
  ProcessEventsFor(100);
  licence.Close(1);
  ProcessEventsFor(100);
}

TEST_F(InstallerWindowTest, LicenceTextKeepsItsByteOrderMark) {
  CString text = installer::CLicenseAgreementWnd::LoadLicenseText();
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_EQ(text[0], u'\xFEFF');
  EXPECT_GE(text.Find(u"软件许可使用协议"), 0);
  EXPECT_GE(text.Find(u"\r\n"), 0);
}

}  // namespace
