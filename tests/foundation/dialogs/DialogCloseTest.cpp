// Closing the client's dialogs from outside: the window manager's close
// request, WM_CLOSE from code, and the modal loop that follows a close that
// a window refused; and where an owned dialog appears.

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include "dui/UIlib.h"
#include "foundation/dialogs/ZMessageBoxDlg.h"
#include "foundation/dialogs/ZWaitDlg.h"
#include "platform/window/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowPlacement.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/WindowManagerClose.h"

using testing_support::GuiTestApp;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::SendWindowManagerClose;

namespace {

class DialogCloseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GuiTestApp(); }
};

// A task that runs until the test lets it end (or a minute has passed, so
// that a failed test does not hang).
class HeldTask : public ZWaitableObj {
 public:
  ~HeldTask() {
    Release();
    JoinThread();
  }
  void Start() {
    StartThread([this] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (!m_released && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  void Release() { m_released = true; }

 private:
  std::atomic<bool> m_released{false};
};

// While its task runs the wait window stays, whoever asks it to close; then
// it closes by itself with 0.
TEST_F(DialogCloseTest, AWaitWindowCannotBeClosedWhileItsTaskRuns) {
  HeldTask task;
  task.Start();
  ZWaitDlg dialog(u"正在载入，请稍等");
  bool stayed = false;
  QTimer asker;  // asks once the window shows
  QObject::connect(&asker, &QTimer::timeout, [&] {
    HWND hwnd = dialog.GetHWND();
    if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return;
    asker.stop();
    EXPECT_TRUE(SendWindowManagerClose(hwnd));
    ::PostMessage(hwnd, WM_CLOSE, 7, 0);
    ::SendMessage(hwnd, WM_CLOSE, 0, 0);
    // A short look that the window does not go: the task still runs.
    ProcessEventsFor(400);
    stayed = IsWindow(hwnd) && IsWindowVisible(hwnd);
    task.Release();
  });
  asker.start(20);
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
  ProcessEventsFor(200);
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
  ProcessEventsFor(100);
  ZMessageBoxDlg box;
  QPoint boxCentre, ownerCentre;
  QTimer::singleShot(300, [&] {
    QWidget* widget = nullptr;
    EnumWindows([&](HWND hwnd) {
      QWidget* candidate = WidgetFromHwnd(hwnd);
      if (candidate != nullptr && candidate->objectName() == QStringLiteral("ZMessageBoxDlg")) widget = candidate;
      return widget == nullptr;
    });
    ASSERT_NE(widget, nullptr);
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
  ProcessEventsFor(200);
  bool stayed = false;
  bool stillOnScreen = false;
  // Runs inside the question's modal loop.
  QTimer::singleShot(1000, [&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(SendWindowManagerClose(hwnd));
      ProcessEventsFor(300);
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
