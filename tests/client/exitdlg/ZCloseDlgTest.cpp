#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <string>
#include <vector>

#include "client/common/ClientMessageBox.h"
#include "client/common/ExitState.h"
#include "client/exitdlg/ZCloseDlg.h"
#include "client/session/SessionIdentity.h"
#include "client/session/ZUser.h"
#include "dui/UIlib.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using testing_support::ClickAt;
using testing_support::FindShownWindow;
using testing_support::GrabScreenOf;
using testing_support::GuiTestApp;
using testing_support::IsOnScreen;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;
using testing_support::RunXdotool;
using testing_support::SaveArtifact;
using testing_support::WhenReady;

namespace {

void WriteBeside(const char* name, const std::string& content) {
  std::ofstream(text::Utf8FromUtf16(GetModuleDir().Str()) + "/" + name, std::ios::trunc) << content;
}

class ProbedCloseDlg : public ZCloseDlg {
 public:
  CControlUI* Find(const char16_t* name) { return m_PaintManager.FindControl(CString(name)); }
  QWidget* Widget() { return WidgetFromHwnd(m_hWnd); }
  std::vector<WPARAM> closes;

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CLOSE) closes.push_back(wParam);
    return ZCloseDlg::HandleMessage(uMsg, wParam, lParam);
  }
};

struct Outcome {
  UINT result = 0;
  int stateWhileOpen = -1;
  int stateAfter = -1;
  std::vector<std::string> boxes;
};

void ClickControl(ProbedCloseDlg& dlg, const char16_t* name) {
  RECT rc = dlg.Find(name)->GetPos();
  // A synchronous move to where the pointer already is waits for a motion
  // that never comes: start each click from elsewhere.
  RunShell("xdotool mousemove 0 0");
  ClickAt(dlg.Widget(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// Types each attempt into the password edit and presses Enter; then clicks
// Cancel when asked to. Message boxes are answered OK and recorded.
Outcome RunDialog(const std::vector<std::string>& attempts, bool cancelAtEnd, const std::string& shotName) {
  Outcome outcome;
  SetMessageBoxObserver([&](const CString&, const CString& text) -> std::optional<UINT> {
    outcome.boxes.push_back(text::Utf8FromUtf16(text.Str()));
    return 1;
  });
  ProbedCloseDlg dlg;
  QObject scope;  // the attempts go with the dialog
  WhenReady(
      &scope, [&] { return IsOnScreen(dlg.Widget()); },
      [&] {
        outcome.stateWhileOpen = GetExitState();
        SaveArtifact(GrabScreenOf(dlg.Widget()), shotName);
        for (const std::string& attempt : attempts) {
          if (dlg.Widget() == nullptr) {
            ADD_FAILURE() << "the dialog closed before the attempt " << attempt << " with " << dlg.closes.size()
                          << " closes, first " << (dlg.closes.empty() ? 0 : dlg.closes[0]);
            return;
          }
          ClickControl(dlg, u"CTextUI_ZCloseDlg_PWD");
          RunXdotool("key ctrl+a BackSpace");
          RunXdotool("type --delay 20 '" + attempt + "'");
          if (dlg.Widget() == nullptr) {
            ADD_FAILURE() << "closed while typing " << attempt << " with " << dlg.closes.size() << " closes, first "
                          << (dlg.closes.empty() ? 0 : dlg.closes[0]);
            return;
          }
          // Handled at once: a refusal's box is answered by the observer, the
          // right password closes the dialog.
          RunXdotool("key Return");
        }
        if (cancelAtEnd) ClickControl(dlg, u"CButtonUI_ZCloseDlg_Cancel");
      });
  QTimer deadline;  // stops with the scope, so it cannot reach a later dialog
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&] { dlg.Close(99); });
  deadline.start(60000);
  outcome.result = dlg.ShowDialogModal(nullptr);
  outcome.stateAfter = GetExitState();
  SetMessageBoxObserver(nullptr);
  return outcome;
}

class ZCloseDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GuiTestApp();
    WriteBeside("ClientSettings.json", R"({"defaultExitPwd":"tulo"})");
  }
  void SetUp() override {
    TheSessionIdentity().ClearUserId();
    SetExitState(kExitStateNone);
  }
  static void LogIn() {
    sUserDetail user;
    user.userId = 1001;
    user.userIdText = u"1001";
    user.passWord = u"zx0101";
    TheUser().SetLoggedInUser(user);
  }
};

const char* kWrong = "请输入正确的退出密码！";

// The message box's information sign and success tick, as solid pictures
// beside the test program: a refusal must not look accepted.
const QColor kInformationSign(120, 40, 160);
const QColor kSuccessTick(30, 180, 60);

void WriteMessageBoxSigns() {
  const QString folder =
      QString::fromStdString(text::Utf8FromUtf16(CPaintManagerUI::GetInstancePath().Str())) + "skin/Images1/msgbox";
  QDir().mkpath(folder);
  QImage sign(48, 48, QImage::Format_ARGB32);
  sign.fill(kInformationSign);
  sign.save(folder + "/icon_info.png");
  sign.fill(kSuccessTick);
  sign.save(folder + "/icon_right.png");
}

TEST_F(ZCloseDlgTest, BeforeLoginTheDefaultPasswordClosesWithOneAndLeavesTheStateOpen) {
  WriteBeside("ProxyConfigInfo.json", R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":"8090"})");
  Outcome outcome = RunDialog({"tulo"}, false, "exit_dialog_open");
  EXPECT_EQ(outcome.result, 1u);
  EXPECT_EQ(outcome.stateWhileOpen, kExitStateDialogOpen);
  EXPECT_EQ(outcome.stateAfter, kExitStateDialogOpen) << "before a login the state is not changed";
  EXPECT_TRUE(outcome.boxes.empty());
}

TEST_F(ZCloseDlgTest, BeforeLoginAConfiguredPasswordReplacesTheDefault) {
  WriteBeside("ProxyConfigInfo.json", R"({"ServerAPIIP":"127.0.0.1","exitPwd":"jk2024"})");
  Outcome outcome = RunDialog({"tulo", "jk2024"}, false, "exit_dialog_configured");
  EXPECT_EQ(outcome.result, 1u);
  EXPECT_EQ(outcome.boxes, std::vector<std::string>{kWrong});
}

TEST_F(ZCloseDlgTest, AfterLoginOnlyTheStudentsOwnPasswordExactlyAsGiven) {
  WriteBeside("ProxyConfigInfo.json", R"({"ServerAPIIP":"127.0.0.1","exitPwd":"jk2024"})");
  LogIn();
  Outcome outcome = RunDialog({"jk2024", "zx0101 ", "ZX0101", "zx0101"}, false, "exit_dialog_logged_in");
  EXPECT_EQ(outcome.result, 1u);
  EXPECT_EQ(outcome.stateAfter, kExitStateAllowed);
  EXPECT_EQ(outcome.boxes, (std::vector<std::string>{kWrong, kWrong, kWrong}));
}

TEST_F(ZCloseDlgTest, AWrongPasswordKeepsTheWindowAndCancelReturnsTwoWithTheStateCleared) {
  LogIn();
  Outcome outcome = RunDialog({"nope"}, true, "exit_dialog_cancel");
  EXPECT_EQ(outcome.result, 2u);
  EXPECT_EQ(outcome.stateAfter, kExitStateNone);
  EXPECT_EQ(outcome.boxes, std::vector<std::string>{kWrong});
}

TEST_F(ZCloseDlgTest, ACloseRequestClosesWithZeroAndClearsTheState) {
  ProbedCloseDlg dlg;
  EXPECT_EQ(GetExitState(), kExitStateDialogOpen);
  QTimer::singleShot(200, [&] { ::PostMessage(dlg.GetHWND(), WM_CLOSE, 0, 0); });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [&] { dlg.Close(99); });
  deadline.start(8000);
  EXPECT_EQ(dlg.ShowDialogModal(nullptr), 0u);
  EXPECT_EQ(GetExitState(), kExitStateNone);
}

// The keyboard alone, as on a locked exam PC without a window manager: no
// click anywhere, the pointer away from every window. The dialog takes the
// keyboard in its password edit; the refusal's box takes it on its OK, and
// gives it back to the edit.
TEST_F(ZCloseDlgTest, TheKeyboardAloneLeavesOrCancels) {
  WriteBeside("ProxyConfigInfo.json", R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":"8090"})");
  SetMessageBoxObserver(nullptr);  // the real box
  WriteMessageBoxSigns();
  struct Case {
    const char* what;
    std::vector<std::string> steps;  // xdotool commands; "box" waits for the refusal's box to take the keyboard
    UINT result;
    int stateAfter;
  };
  const Case cases[] = {
      {"the password and Return", {"type tulo", "key Return"}, 1, kExitStateDialogOpen},
      {"Esc", {"key Escape"}, 2, kExitStateNone},
      {"a wrong password, Return on its box, then the right one",
       {"type wrong", "key Return", "box", "key Return", "key ctrl+a BackSpace", "type tulo", "key Return"},
       1,
       kExitStateDialogOpen},
  };
  RunShell("xdotool mousemove 0 0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetExitState(kExitStateNone);
    ProbedCloseDlg dlg;
    // One step a tick: a tick also comes while the box's own modal loop
    // runs. A key goes once the window it is meant for has the keyboard:
    // the refusal's box for the step after "box", else the dialog with no
    // box left.
    std::size_t next = 0;
    bool busy = false;  // a step that turns the event loop is not entered again
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
      if (busy || next >= c.steps.size()) return;
      const std::string& step = c.steps[next];
      QWidget* box = FindShownWindow("ZMessageBoxDlg");
      const bool forTheBox = next > 0 && c.steps[next - 1] == "box";
      if (step == "box") {
        if (box == nullptr || QApplication::activeWindow() != box) return;
        busy = true;
        const QImage shot = GrabScreenOf(box);
        SaveArtifact(shot, "exit_dialog_wrong_password_box");
        // The sign stands in the middle of the row below the 35 high caption.
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 35 + 24), kInformationSign)
            << "the refusal's box does not show the information sign";
      } else {
        if (forTheBox ? box == nullptr || QApplication::activeWindow() != box
                      : box != nullptr || QApplication::activeWindow() != dlg.Widget()) {
          return;
        }
        RunShell("xdotool " + (step.rfind("type ", 0) == 0 ? "type --delay 20 '" + step.substr(5) + "'" : step));
      }
      ++next;
      busy = false;
    });
    steps.start(50);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
      ADD_FAILURE() << "still open after " << next << " of " << c.steps.size()
                    << " steps: the keyboard did not come where it should";
      if (QWidget* box = FindShownWindow("ZMessageBoxDlg")) ::PostMessage(HwndFromWidget(box), WM_CLOSE, 2, 0);
      dlg.Close(99);
    });
    deadline.start(60000);
    EXPECT_EQ(dlg.ShowDialogModal(nullptr), c.result);
    EXPECT_EQ(next, c.steps.size());
    EXPECT_EQ(GetExitState(), c.stateAfter);
  }
}

}  // namespace
