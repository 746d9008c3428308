// The uninstaller's wizard as a real window under Xvfb: the check of the
// Uninstall entry, the confirmation keys, the location shown, the progress
// page driven by the engine's messages, Return on the end page, and under
// the openbox window manager its size against a maximise request.

#include "uninstaller/window/ZMainFrame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "dui/controls/CLabelUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "installer/registry/InstalledProduct.h"
#include "platform/process/Process.h"
#include "platform/registry/RegistryKey.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/installer/MessageBoxAnswerer.h"
#include "tests/installer/SetupTestFixture.h"
#include "tests/setup_common/ProbedWizard.h"
#include "tests/support/DesktopSession.h"
#include "uninstaller/engine/UninstallMessages.h"
#include "uninstaller/engine/ZUninstallObj.h"
#include "setup_common/config/CSetupProjectController.h"
#include "setup_common/window/ZInstallProgressUI.h"

namespace {

using namespace setup_testing;
using testing_support::GrabScreenOf;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::SaveArtifact;
using testing_support::WaitForPostedWork;

class ProbedUninstaller : public ProbedWizard<uninstaller::ZMainFrame> {
 public:
  using ProbedWizard::ProbedWizard;
  int Page() { return static_cast<CTabLayoutUI*>(Find(u"页面容器"))->GetCurSel(); }
  void Open() { CreateAsTheProgram(u"Lumova卸载程序"); }
  void Key(WPARAM key) {
    ::PostMessage(m_hWnd, WM_KEYDOWN, key, 0);
    EXPECT_TRUE(WaitForPostedWork()) << "the key was not handled";
  }
};

class UninstallWindowTest : public SetupTestFixture {
 protected:
  void SetUp() override {
    SetupTestFixture::SetUp();
    CSetupProjectController::GetInstance()->ParseConfig("{\"projectname\":\"student\",\"brandname\":\"Lumova\"}");
  }

  void Register(const CString& displayName, const CString& installPath) {
    registry::RegistryKey key;
    ASSERT_TRUE(key.Create(registry::Hive::LocalMachine, UninstallEntryPath(u"student")).Ok());
    ASSERT_TRUE(key.SetString(u"DisplayName", displayName));
    ASSERT_TRUE(key.SetString(u"InstallPath", installPath));
  }

  // Runs the wizard modally, and `probe` in its loop once its window is on
  // the screen; a deadline closes it with 99.
  UINT RunModal(ProbedUninstaller& wizard, std::function<void()> probe) {
    return ProbedUninstaller::RunModal(wizard, probe, 60000);
  }

  ZUninstallObj m_engine{ShippedNames()};
};

TEST_F(UninstallWindowTest, YesKeyOnlyOnTheConfirmationPageAndTheLocationIsShown) {
  Register(u"Lumova", u"D:/apps/student");
  ProbedUninstaller wizard(m_engine);
  wizard.Open();
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::IsOnScreen(WidgetFromHwnd(wizard.GetHWND())); }));
  EXPECT_EQ(wizard.Page(), 0);
  SaveArtifact(GrabScreenOf(WidgetFromHwnd(wizard.GetHWND())), "uninstall_window_confirm");
  wizard.Key('Y');
  EXPECT_EQ(wizard.Page(), 1);
  EXPECT_EQ(wizard.Find(u"CEditUI_软件所在目录")->GetText(), u"D:/apps/student");
  EXPECT_FALSE(wizard.Find(u"CEditUI_软件所在目录")->IsEnabled());
  SaveArtifact(GrabScreenOf(WidgetFromHwnd(wizard.GetHWND())), "uninstall_window_location");
  // Y and N do nothing away from the confirmation page (nor does what their
  // handling may have posted).
  wizard.Key('N');
  wizard.Key('Y');
  ASSERT_TRUE(WaitForPostedWork());
  EXPECT_TRUE(::IsWindow(wizard.GetHWND()));
  EXPECT_EQ(wizard.Page(), 1);
}

TEST_F(UninstallWindowTest, NoKeyOnTheConfirmationPageQuits) {
  Register(u"Lumova", u"/opt/lumo");
  ProbedUninstaller wizard(m_engine);
  EXPECT_EQ(RunModal(wizard, [&] { wizard.Key('N'); }), IDCANCEL);
}

// The buttons clicked as a user clicks them: "是的,卸载" leads to the location
// page, the title row's close button quits; "不卸载" quits too.
TEST_F(UninstallWindowTest, TheConfirmationAndCloseButtonsAnswerAClick) {
  Register(u"Lumova", u"/opt/lumo");
  ProbedUninstaller wizard(m_engine);
  int page = -1;
  EXPECT_EQ(RunModal(wizard,
                     [&] {
                       wizard.Click(u"CButtonUI_是的,卸载");
                       page = wizard.Page();
                       wizard.Click(u"CButtonUI_关闭");
                     }),
            IDCANCEL);
  EXPECT_EQ(page, 1);
  ProbedUninstaller again(m_engine);
  EXPECT_EQ(RunModal(again, [&] { again.Click(u"CButtonUI_不卸载"); }), IDCANCEL);
}

TEST_F(UninstallWindowTest, WithoutTheProductsEntryABoxSaysSoAndTheWizardQuits) {
  struct Case {
    const char16_t* displayName;  // null: no entry at all
  };
  for (const Case& c : {Case{nullptr}, Case{u"Other"}, Case{u"lumova"}}) {
    SCOPED_TRACE(c.displayName ? "another name" : "no entry");
    if (c.displayName != nullptr) Register(c.displayName, u"/opt/lumo");
    MessageBoxAnswerer answer;
    answer.artifact = "uninstall_no_entry_box";
    ProbedUninstaller wizard(m_engine);
    bool probed = false;
    EXPECT_EQ(RunModal(wizard, [&] { probed = true; }), IDCANCEL);
    EXPECT_FALSE(probed) << "the wizard stayed";
    EXPECT_EQ(answer.answered, 1);
    EXPECT_TRUE(answer.shown.startsWith(QString::fromUtf16(u"Lumova卸载程序|"))) << answer.shown.toStdString();
    EXPECT_TRUE(answer.shown.contains(QString::fromUtf16(u"没有找到Lumova的安装信息，无法卸载。")))
        << answer.shown.toStdString();
  }
}

TEST_F(UninstallWindowTest, ProgressMessagesThenTheEndStateOnly) {
  Register(u"Lumova", u"/opt/lumo");
  ProbedUninstaller wizard(m_engine);
  wizard.Open();
  auto* tab = static_cast<CTabLayoutUI*>(wizard.Find(u"页面容器"));
  tab->SelectItem(2);
  auto* bar = static_cast<ZInstallProgressUI*>(wizard.Find(u"ui_ctrl_progress_page3_uninstall"));
  auto* label = static_cast<CLabelUI*>(wizard.Find(u"ui_ctrl_label_page3_uninstallprogress"));
  struct Case {
    WPARAM done;
    LPARAM total;
    int width;
    const char16_t* text;
  };
  for (const Case& c :
       {Case{5, 10, 225, u"已完成50%了，请稍等一下下哦^_^"}, Case{10, 10, 443, u"已完成100%了，请稍等一下下哦^_^"},
        Case{1, 3, 150, u"已完成33%了，请稍等一下下哦^_^"}}) {
    ::PostMessage(wizard.GetHWND(), WM_UNINSTALL_PROGRESS, c.done, c.total);
    ASSERT_TRUE(WaitForPostedWork());
    EXPECT_EQ(bar->GetFill()->GetFixedWidth(), c.width);
    EXPECT_EQ(label->GetText(), c.text);
    EXPECT_EQ(label->GetTextColor(), 0xFF666666u);
    if (c.done == 5) SaveArtifact(GrabScreenOf(WidgetFromHwnd(wizard.GetHWND())), "uninstall_window_progress");
  }
  for (int i = 0; i < 2; ++i) {
    ::PostMessage(wizard.GetHWND(), WM_UNINSTALL_DONE, 0, 0);
    ASSERT_TRUE(WaitForPostedWork());
    EXPECT_FALSE(wizard.Shown(u"ui_ctrl_label_page3_uninstallprogress"));
    EXPECT_FALSE(wizard.Shown(u"ui_ctrl_label_page3_uninstallstatus"));
    EXPECT_FALSE(wizard.Shown(u"ui_ctrl_progress_page3_uninstall"));
    EXPECT_TRUE(wizard.Shown(u"ui_ctrl_label_page3_finishuninstall"));
    EXPECT_TRUE(wizard.Shown(u"CButtonUI_完成卸载"));
  }
  SaveArtifact(GrabScreenOf(WidgetFromHwnd(wizard.GetHWND())), "uninstall_window_done");
}

// A registered folder that is not the recorded installation is left whole by
// the engine; the window says so in a message box, on its own thread, with
// the folder's path, and still reaches its end state.
TEST_F(UninstallWindowTest, AFolderLeftWholeIsShownWithItsPathThenTheEndState) {
  Register(u"Lumova", u"/srv/somebody/student");
  ProbedUninstaller wizard(m_engine);
  wizard.Open();
  static_cast<CTabLayoutUI*>(wizard.Find(u"页面容器"))->SelectItem(2);
  MessageBoxAnswerer answer;
  answer.artifact = "uninstall_window_folder_left";
  ::PostMessage(wizard.GetHWND(), WM_UNINSTALL_DONE, kUninstallFolderLeft, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return answer.answered > 0; }, 10000)) << "no message box";
  EXPECT_TRUE(answer.shown.contains(QString::fromUtf16(u"Lumova卸载程序|"))) << answer.shown.toStdString();
  EXPECT_TRUE(answer.shown.contains(QString::fromUtf16(u"/srv/somebody/student 不是安装程序记录的安装目录")))
      << answer.shown.toStdString();
  EXPECT_TRUE(answer.onGuiThread);
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return wizard.Shown(u"ui_ctrl_label_page3_finishuninstall") && wizard.Shown(u"CButtonUI_完成卸载");
  })) << "no end state after the box";

  // A removal that went through shows no box: none comes in 0.4 s once the
  // message has been handled.
  ::PostMessage(wizard.GetHWND(), WM_UNINSTALL_DONE, 0, 0);
  ASSERT_TRUE(WaitForPostedWork());
  ProcessEventsFor(400);
  EXPECT_EQ(answer.answered, 1);
}

// Under a window manager, a maximise request (as `wmctrl -b
// add,maximized_vert,maximized_horz` sends it) leaves every page at the
// wizard's size.
TEST_F(UninstallWindowTest, UnderAWindowManagerEveryPageKeepsItsSizeAgainstAMaximiseRequest) {
  testing_support::DesktopSession desktop;
  ASSERT_TRUE(desktop.Ready());
  Register(u"Lumova", u"/opt/lumo");
  ProbedUninstaller wizard(m_engine);
  wizard.Open();
  QWidget* window = WidgetFromHwnd(wizard.GetHWND());
  ASSERT_NE(window, nullptr);
  for (int page : {0, 1, 2}) {
    static_cast<CTabLayoutUI*>(wizard.Find(u"页面容器"))->SelectItem(page);
    EXPECT_TRUE(ProcessEventsUntil([&] { return testing_support::ScreenSizeOf(wizard.GetHWND()) == QSize(560, 400); }));
    EXPECT_EQ(testing_support::SizeAfterMaximiseRequest(wizard.GetHWND()), QSize(560, 400)) << "page " << page;
    EXPECT_EQ(window->size(), QSize(560, 400)) << "page " << page;
  }
  SaveArtifact(GrabScreenOf(window), "uninstall_window_wm");
}

// Set in the copy of this program that the test below runs: the copy plays
// the wizard to its end and presses Return there.
constexpr const char* kReturnChild = "LUMOVA_UNINSTALL_RETURN_CHILD";

// At the end the confirm button "确  定" has the keyboard, and Return on it
// ends the wizard as its click does: the process ends with 0 at once. So the
// wizard runs in a copy of this test program, whose test fails should the
// wizard stay.
TEST_F(UninstallWindowTest, ReturnOnTheEndPageEndsTheWizardThroughItsFocusedConfirmButton) {
  if (std::getenv(kReturnChild) != nullptr) {
    Register(u"Lumova", u"/opt/lumo");
    ProbedUninstaller wizard(m_engine);
    wizard.Open();
    static_cast<CTabLayoutUI*>(wizard.Find(u"页面容器"))->SelectItem(2);
    ::PostMessage(wizard.GetHWND(), WM_UNINSTALL_DONE, 0, 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return wizard.Shown(u"CButtonUI_完成卸载"); }));
    QWidget* window = WidgetFromHwnd(wizard.GetHWND());
    window->raise();
    window->activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->isActiveWindow(); }));
    SaveArtifact(GrabScreenOf(window), "uninstall_window_end_focused");
    testing_support::RunShell("xdotool key Return");
    // The wizard ends the process from here on; still running afterwards is
    // the failure.
    ProcessEventsUntil([] { return false; }, 15000);
    ADD_FAILURE() << "Return left the wizard open";
    return;
  }
  namespace fs = std::filesystem;
  const fs::path copy = m_dir / "copy" / "uninstaller_window_test";
  fs::create_directories(copy.parent_path());
  fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
  Set(kReturnChild, "1");
  const std::optional<pid_t> child = process::Spawn(
      copy.string(),
      {"--gtest_filter=" + std::string(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "." +
       testing::UnitTest::GetInstance()->current_test_info()->name()});
  ASSERT_TRUE(child.has_value());
  int status = -1;
  ASSERT_TRUE(process::WaitForChild(*child, 60000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

}  // namespace
