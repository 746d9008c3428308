// Closing the client's dialogs from outside: the window manager's close
// request, WM_CLOSE from code, and the modal loop that follows a close that
// a window refused; and where an owned dialog appears.

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <chrono>

#include "dui/UIlib.h"
#include "foundation/dialogs/ZMessageBoxDlg.h"
#include "foundation/dialogs/ZWaitDlg.h"
#include "platform/window/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowPlacement.h"
#include "tests/foundation/dialogs/HeldTask.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/WindowManagerClose.h"

using testing_support::GuiTestApp;
using testing_support::IsOnScreen;
using testing_support::ProcessEventsUntil;
using testing_support::SendWindowManagerClose;
using testing_support::WaitUntilInputHandled;
using testing_support::WhenReady;

namespace {

class DialogCloseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GuiTestApp(); }
};

// While its task runs the wait window stays, whoever asks it to close; then
// it closes by itself with 0.
TEST_F(DialogCloseTest, AWaitWindowCannotBeClosedWhileItsTaskRuns) {
  HeldTask task;
  task.Start();
  ZWaitDlg dialog(u"正在载入，请稍等");
  bool stayed = false;
  QObject scope;  // asks once the window shows
  WhenReady(
      &scope, [&] { return IsOnScreen(WidgetFromHwnd(dialog.GetHWND())); },
      [&] {
        HWND hwnd = dialog.GetHWND();
        EXPECT_TRUE(SendWindowManagerClose(hwnd));
        ::PostMessage(hwnd, WM_CLOSE, 7, 0);
        ::SendMessage(hwnd, WM_CLOSE, 0, 0);
        // Every ask has been handled (the X server's close request and the
        // posted close with it): the window is still there, as the task runs.
        WaitUntilInputHandled();
        stayed = IsWindow(hwnd) && IsWindowVisible(hwnd);
        task.Release();
      });
  EXPECT_EQ(dialog.Show(nullptr, &task), 0u) << "the value of no refused close";
  EXPECT_TRUE(stayed);
}

// A dialog that refuses closes with the value 5.
class StubbornDialog : public ZBaseDialog {
 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CLOSE && wParam == 5) return 0;
    return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
  }
};

// A posted close that the window refused does not end its next modal loop
// at once, nor decide its result.
TEST_F(DialogCloseTest, AModalLoopAfterARefusedPostedCloseRunsUntilItsOwnClose) {
  StubbornDialog dialog;
  dialog.Create(nullptr, u"", 0x90CF0000, 0);
  dialog.Close(5);
  // Work posted after the close runs once the close has been handled.
  testing_support::WaitForPostedWork();
  ASSERT_TRUE(IsWindow(dialog.GetHWND())) << "the close was refused";
  QTimer::singleShot(400, [&] { dialog.Close(3); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(dialog.ShowDialogModal(nullptr), 3u);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(350));
}

// A message box over a window appears centred over that window, not over
// the screen.
TEST_F(DialogCloseTest, AnOwnedMessageBoxIsCentredOnItsOwner) {
  auto* owner = new QWidget;
  owner->setGeometry(100, 120, 700, 500);
  HWND ownerHwnd = HwndFromWidget(owner);
  ShowWindow(ownerHwnd, SW_SHOW);
  ASSERT_TRUE(ProcessEventsUntil([&] { return IsOnScreen(owner); }));
  ZMessageBoxDlg box;
  QPoint boxCentre, ownerCentre;
  QObject scope;
  WhenReady(
      &scope, [&] { return IsOnScreen(testing_support::FindShownWindow("ZMessageBoxDlg")); },
      [&] {
        QWidget* widget = testing_support::FindShownWindow("ZMessageBoxDlg");
        boxCentre = widget->frameGeometry().center();
        ownerCentre = owner->frameGeometry().center();
        ::PostMessage(HwndFromWidget(widget), WM_CLOSE, 1, 0);
      });
  EXPECT_EQ(box.Show(ownerHwnd, u"提示", u"请输入正确的退出密码！", 0), 1u);
  EXPECT_LE((boxCentre - ownerCentre).manhattanLength(), 4) << boxCentre.x() << "," << boxCentre.y();
  ::DestroyWindow(ownerHwnd);
}

// A window that answers a close request with a question in a modal dialog
// (the main window and its exit-password dialog).
class AskingWindow : public ZBaseDialog {
 public:
  int asked = 0;
  ZBaseDialog* question = nullptr;

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CLOSE && wParam == 0) {
      if (question != nullptr) return 0;  // asking already
      ++asked;
      ZBaseDialog dialog;
      question = &dialog;
      dialog.ShowDialogModal(m_hWnd);
      question = nullptr;
      return 0;
    }
    return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
  }
};

// Close requests from the window manager while the question is up neither
// pass it nor destroy the window that asks.
TEST_F(DialogCloseTest, TheWindowManagerCannotCloseAWindowPastItsQuestion) {
  AskingWindow window;
  window.Create(nullptr, u"", 0x90CF0000, 0);
  HWND hwnd = window.GetHWND();
  ShowWindow(hwnd, SW_SHOW);
  ASSERT_TRUE(ProcessEventsUntil([&] { return IsOnScreen(WidgetFromHwnd(hwnd)); }));
  bool stayed = false;
  bool stillOnScreen = false;
  // Runs inside the question's modal loop, once the question shows.
  QObject scope;
  WhenReady(
      &scope, [&] { return window.question != nullptr && IsOnScreen(WidgetFromHwnd(window.question->GetHWND())); },
      [&] {
        for (int i = 0; i < 3; ++i) {
          EXPECT_TRUE(SendWindowManagerClose(hwnd));
          WaitUntilInputHandled();
        }
        stayed = IsWindow(hwnd) && IsWindowVisible(hwnd);
        stillOnScreen = NativeWindowId(hwnd, false) != 0 && WidgetFromHwnd(hwnd)->windowHandle() != nullptr;
        if (window.question != nullptr) window.question->Close(2);
      });
  ASSERT_TRUE(SendWindowManagerClose(hwnd));
  EXPECT_TRUE(ProcessEventsUntil([&] { return window.asked == 1 && window.question == nullptr; }, 15000));
  EXPECT_EQ(window.asked, 1);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(stillOnScreen) << "the window is still on the screen";
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ::DestroyWindow(hwnd);
}

}  // namespace
