#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dui/UIlib.h"
#include "foundation/dialogs/ZMessageBoxDlg.h"
#include "foundation/dialogs/ZWaitDlg.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/WindowPlacement.h"
#include "tests/foundation/dialogs/HeldTask.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using testing_support::ClickAt;
using testing_support::GrabScreenOf;
using testing_support::GuiTestApp;
using testing_support::IsOnScreen;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;
using testing_support::SaveArtifact;
using testing_support::WhenReady;

namespace {

// Distinct colours of the skin pictures, for pixel probes.
const QColor kErrorIcon(220, 30, 30);
const QColor kRightIcon(30, 180, 60);
const QColor kWarningIcon(240, 200, 0);
const QColor kQuestionIcon(0, 120, 240);
const QColor kInfoIcon(120, 40, 160);
const QColor kButtonNormal(120, 170, 230);
const QColor kButtonHot(60, 110, 200);

void WriteSolid(const std::filesystem::path& path, int w, int h, QColor color, QColor lower = QColor()) {
  std::filesystem::create_directories(path.parent_path());
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  if (lower.isValid()) {
    for (int y = h / 2; y < h; ++y) {
      for (int x = 0; x < w; ++x) image.setPixelColor(x, y, lower);
    }
  }
  image.save(QString::fromStdString(path.string()));
}

// The skin beside the test program, as the client has it beside its own.
void WriteSkin() {
  std::filesystem::path skin = text::Utf8FromCString(CPaintManagerUI::GetInstancePath()) + std::string("skin/Images1");
  WriteSolid(skin / "msgbox/icon_error.png", 48, 48, kErrorIcon);
  WriteSolid(skin / "msgbox/icon_right.png", 48, 48, kRightIcon);
  WriteSolid(skin / "msgbox/icon_waring.png", 48, 48, kWarningIcon);
  WriteSolid(skin / "msgbox/icon_unkonw.png", 48, 48, kQuestionIcon);
  WriteSolid(skin / "msgbox/icon_info.png", 48, 48, kInfoIcon);
  WriteSolid(skin / "App/SysButton/main_close.png", 30, 90, QColor(90, 90, 90));
  WriteSolid(skin / "App/SysButton/btn_bkg_4.png", 100, 70, kButtonNormal, kButtonHot);
  std::filesystem::create_directories(skin / "loading");
  RunShell("convert -delay 10 -size 60x60 xc:orange -delay 10 -size 60x60 xc:purple '" +
           (skin / "loading/loadgif.gif").string() + "'");
}

// A box that can be inspected while its modal loop runs.
class ProbedMessageBox : public ZMessageBoxDlg {
 public:
  CControlUI* Find(const char16_t* name) { return m_PaintManager.FindControl(CString(name)); }
  QWidget* Widget() { return WidgetFromHwnd(m_hWnd); }
};

class DialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GuiTestApp();
    WriteSkin();
  }
};

bool IsVisibleControl(ProbedMessageBox& box, const char16_t* name) {
  CControlUI* control = box.Find(name);
  return control != nullptr && control->IsVisible();
}

// How a box is answered: with the keyboard at once (no click first: the box
// must have taken the keyboard by itself, as on a display without a window
// manager), or with a click on one of its buttons.
enum class Answer { ReturnKey, EscapeKey, ClickOk, ClickCancel, ClickClose };

const char* NameOf(Answer answer) {
  switch (answer) {
    case Answer::ReturnKey: return "Return";
    case Answer::EscapeKey: return "Esc";
    case Answer::ClickOk: return "a click on OK";
    case Answer::ClickCancel: return "a click on Cancel";
    case Answer::ClickClose: return "a click on the close button";
  }
  return "";
}

void Give(ProbedMessageBox& box, Answer answer) {
  const char16_t* button = nullptr;
  switch (answer) {
    case Answer::ReturnKey:
    case Answer::EscapeKey:
      EXPECT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == box.Widget(); }))
          << "the box did not take the keyboard";
      RunShell(answer == Answer::ReturnKey ? "xdotool key Return" : "xdotool key Escape");
      return;
    case Answer::ClickOk: button = u"CButtonUI_ZMessageBoxDlg_OK"; break;
    case Answer::ClickCancel: button = u"CButtonUI_ZMessageBoxDlg_CANCEL"; break;
    case Answer::ClickClose: button = u"CButtonUI_ZMessageBoxDlg_Close"; break;
  }
  RECT rc = box.Find(button)->GetPos();
  ClickAt(box.Widget(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  // Back in the corner: away from every box (see the table below), and a
  // synchronous move to where the pointer already is would wait for ever.
  RunShell("xdotool mousemove 0 0");
}

// Every icon flag, the first that is set winning; the Cancel button with
// flag 2; and each way of answering a box, with what the caller gets. A
// closed question ("设置成功，需要现在连接一下试试吗？") must act as no.
TEST_F(DialogsTest, EachFlagShowsItsIconAndEachAnswerItsResult) {
  struct Case {
    UINT flags;
    QColor icon;  // invalid: no icon row
    bool cancel;
    Answer answer;
    UINT result;
  };
  const Case cases[] = {
      {0, QColor(), false, Answer::ReturnKey, 1},
      {kMsgBoxCancel | kMsgBoxQuestion, kQuestionIcon, true, Answer::ClickClose, 2},
      {kMsgBoxCancel | kMsgBoxQuestion, kQuestionIcon, true, Answer::EscapeKey, 2},
      {kMsgBoxCancel | kMsgBoxQuestion, kQuestionIcon, true, Answer::ReturnKey, 1},
      {kMsgBoxWarning | 1, kWarningIcon, false, Answer::ClickOk, 1},
      {kMsgBoxWarning | 1, kWarningIcon, false, Answer::ClickClose, 2},
      {kMsgBoxCancel | kMsgBoxError, kErrorIcon, true, Answer::ClickCancel, 2},
      {kMsgBoxSuccess, kRightIcon, false, Answer::ReturnKey, 1},
      {kMsgBoxInformation, kInfoIcon, false, Answer::ReturnKey, 1},
      {kMsgBoxQuestion | kMsgBoxWarning | kMsgBoxError | kMsgBoxSuccess | kMsgBoxInformation, kQuestionIcon, false,
       Answer::EscapeKey, 2},
      {kMsgBoxWarning | kMsgBoxError | kMsgBoxSuccess | kMsgBoxInformation, kWarningIcon, false, Answer::ClickOk, 1},
      {kMsgBoxError | kMsgBoxSuccess | kMsgBoxInformation, kErrorIcon, false, Answer::ClickOk, 1},
      {kMsgBoxSuccess | kMsgBoxInformation, kRightIcon, false, Answer::ClickOk, 1},
  };
  // The pointer stays away from the boxes: keys must not reach a box only
  // because the pointer is over it.
  RunShell("xdotool mousemove 0 0");
  for (const Case& c : cases) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%02x", c.flags);
    SCOPED_TRACE(std::string("flags ") + flags + ", answered with " + NameOf(c.answer));
    ProbedMessageBox box;
    QObject scope;  // the checks go with the box: left waiting, they would reach a later box
    WhenReady(
        &scope, [&] { return IsOnScreen(box.Widget()); },
        [&] {
          QImage shot = GrabScreenOf(box.Widget());
          SaveArtifact(shot, std::string("message_box_flags_") + flags);
          CControlUI* iconRow = box.Find(u"ui_ctrl_hlayout_messagebox_icon");
          EXPECT_EQ(iconRow->IsVisible(), c.icon.isValid());
          if (c.icon.isValid()) {
            RECT icon = iconRow->GetPos();
            EXPECT_EQ(shot.pixelColor((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2), c.icon);
          }
          EXPECT_EQ(IsVisibleControl(box, u"ui_ctrl_hlayout_messagebox_cancelhbox"), c.cancel);
          Give(box, c.answer);
        });
    QTimer deadline;  // stops with the scope, so it cannot reach a later box
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] { box.Close(99); });
    deadline.start(8000);
    EXPECT_EQ(box.Show(nullptr, u"提示", u"设置成功，需要现在连接一下试试吗？", c.flags), c.result);
  }
}

TEST_F(DialogsTest, WithoutCancelTheOkButtonStandsInTheMiddle) {
  ProbedMessageBox box;
  QObject scope;  // the timers go with the test: left running, one would reach a later test's window
  WhenReady(
      &scope, [&] { return IsOnScreen(box.Widget()); },
      [&] {
        QImage shot = GrabScreenOf(box.Widget());
        CControlUI* ok = box.Find(u"CButtonUI_ZMessageBoxDlg_OK");
        RECT rc = ok->GetPos();
        // Without Cancel the row is filler, OK, a space of 20, filler.
        EXPECT_NEAR((rc.left + rc.right) / 2, (300 - 70 - 20) / 2 + 35, 1);
        EXPECT_EQ(shot.pixelColor(rc.left + 10, rc.top + 3), kButtonNormal);
        box.Close(1);
      });
  QTimer::singleShot(8000, &scope, [&] { box.Close(99); });  // deadline
  EXPECT_EQ(box.Show(nullptr, u"提示", u"考试已经结束", 0), 1u);
}

TEST_F(DialogsTest, ErrorWithCancelShowsTheIconAndBothButtonsAndTheAutoCloseReturnsTwo) {
  ProbedMessageBox box;
  QImage shot;
  QTimer::singleShot(150, [&] { shot = GrabScreenOf(box.Widget()); });
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(box.Show(nullptr, u"错误", u"连接监考机失败", kMsgBoxCancel | kMsgBoxError, true, 600), 2u);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
  ASSERT_FALSE(shot.isNull());
  SaveArtifact(shot, "message_box_flags_0x12");
  RECT icon = box.Find(u"ui_ctrl_hlayout_messagebox_icon")->GetPos();
  EXPECT_EQ(shot.pixelColor((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2), kErrorIcon);
  RECT ok = box.Find(u"CButtonUI_ZMessageBoxDlg_OK")->GetPos();
  RECT cancel = box.Find(u"CButtonUI_ZMessageBoxDlg_CANCEL")->GetPos();
  EXPECT_GT(cancel.left, ok.right);
  EXPECT_EQ(shot.pixelColor(ok.left + 10, ok.top + 3), kButtonNormal);
  EXPECT_EQ(shot.pixelColor(cancel.left + 10, cancel.top + 3), kButtonNormal);
}

// The owner is disabled while the box runs, and the keyboard goes back to
// where it was in the owner when the box closes: what is typed next lands
// in the owner's field, without a click.
TEST_F(DialogsTest, ABoxOverAnOwnerDisablesItAndGivesTheKeyboardBackToItsField) {
  auto* owner = new QWidget;
  owner->resize(640, 480);
  auto* field = new QLineEdit(owner);
  field->setGeometry(20, 20, 300, 30);
  HWND ownerHwnd = HwndFromWidget(owner);
  ShowWindow(ownerHwnd, SW_SHOW);
  ClickAt(owner, 100, 35);
  ASSERT_TRUE(ProcessEventsUntil([&] { return field->hasFocus(); }));
  ProbedMessageBox box;
  bool ownerEnabled = true;
  QObject scope;  // the timers go with the test: left running, one would reach a later test's window
  WhenReady(
      &scope, [&] { return IsOnScreen(box.Widget()); },
      [&] {
        ownerEnabled = IsWindowEnabled(ownerHwnd);
        QImage shot = GrabScreenOf(box.Widget());
        SaveArtifact(shot, "message_box_over_owner");
        Give(box, Answer::EscapeKey);
      });
  QTimer::singleShot(8000, &scope, [&] { box.Close(99); });
  EXPECT_EQ(box.Show(ownerHwnd, u"提示", u"答案上传成功，请等待监考老师收卷。", kMsgBoxCancel | kMsgBoxSuccess), 2u);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
  EXPECT_TRUE(ProcessEventsUntil([&] { return field->hasFocus(); })) << "the field did not get the keyboard back";
  RunShell("xdotool type --delay 20 '0101'");
  EXPECT_TRUE(ProcessEventsUntil([&] { return field->text() == QStringLiteral("0101"); }))
      << field->text().toStdString();
  ::DestroyWindow(ownerHwnd);
}

// Records the order of the two builders and its own end.
class OrderedDialog : public ZBaseDialog {
 public:
  OrderedDialog(DialogVariant variant, std::vector<std::string>* log) : ZBaseDialog(variant), m_log(log) {}
  ~OrderedDialog() override { m_log->push_back("deleted"); }
  RECT Caption() { return m_PaintManager.GetCaptionRect(); }

 protected:
  CControlUI* CreateRootControl() override {
    m_log->push_back("root");
    return ZBaseDialog::CreateRootControl();
  }
  void InitWindowSize() override {
    m_log->push_back("size");
    ZBaseDialog::InitWindowSize();
  }

 private:
  std::vector<std::string>* m_log;
};

TEST_F(DialogsTest, TheUpdaterVariantSizesFirstHasATallerCaptionAndDeletesItselfAtTheEnd) {
  std::vector<std::string> updaterLog;
  auto* updater = new OrderedDialog(DialogVariant::Updater, &updaterLog);
  updater->Create(nullptr, u"", 0x90CF0000, 0);
  EXPECT_EQ(updater->Caption().bottom, 90);
  QWidget* widget = WidgetFromHwnd(updater->GetHWND());
  EXPECT_EQ(widget->size(), QSize(800, 600));
  ::DestroyWindow(updater->GetHWND());  // the final message deletes the object
  EXPECT_EQ(updaterLog, (std::vector<std::string>{"size", "root", "deleted"}));

  std::vector<std::string> clientLog;
  {
    OrderedDialog client(DialogVariant::Client, &clientLog);
    client.Create(nullptr, u"", 0x90CF0000, 0);
    EXPECT_EQ(client.Caption().bottom, 55);
    EXPECT_EQ(::GetWindowLong(client.GetHWND(), GWL_STYLE) & WS_CAPTION, 0u);
    ::DestroyWindow(client.GetHWND());
    EXPECT_EQ(clientLog, (std::vector<std::string>{"root", "size"}));  // still alive
  }
  EXPECT_EQ(clientLog.back(), "deleted");
}

// Counts what each message type reaches a paint manager's filters; on the
// first page-message-like WM_COPYDATA it sends the window a message of its own.
class CountingFilter : public IMessageFilterUI {
 public:
  explicit CountingFilter(HWND hwnd) : m_hwnd(hwnd) {}
  LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override {
    bHandled = false;
    ++counts[uMsg];
    if (uMsg == WM_COPYDATA && counts[uMsg] == 1) ::SendMessage(m_hwnd, WM_USER + 5, 0, 0);
    return 0;
  }
  std::map<UINT, int> counts;

 private:
  HWND m_hwnd;
};

TEST_F(DialogsTest, FiltersSeeEachMessageOnceThoughTheDialogAndWindowBasesBothPassItOn) {
  std::vector<std::string> log;
  OrderedDialog dialog(DialogVariant::Client, &log);
  dialog.Create(nullptr, u"", 0x90CF0000, 0);
  CountingFilter filter(dialog.GetHWND());
  dialog.m_PaintManager.AddMessageFilter(&filter);
  COPYDATASTRUCT data{1982, 3, const_cast<char*>("{}")};
  ::SendMessage(dialog.GetHWND(), WM_COPYDATA, 1982, reinterpret_cast<LPARAM>(&data));
  ::SendMessage(dialog.GetHWND(), WM_COPYDATA, 1982, reinterpret_cast<LPARAM>(&data));
  EXPECT_EQ(filter.counts[WM_COPYDATA], 2) << "once per message sent";
  EXPECT_EQ(filter.counts[WM_USER + 5], 1) << "a message sent from a filter is a delivery of its own";
  dialog.m_PaintManager.RemoveMessageFilter(&filter);
  ::DestroyWindow(dialog.GetHWND());
}

TEST_F(DialogsTest, AWaitWindowWhoseTaskHasEndedClosesWithZeroOnItsFirstTick) {
  HeldTask task;
  task.Start();
  task.Release();
  task.Wait();
  task.polls = 0;
  ZWaitDlg dialog(u"正在载入，请稍等");
  QObject scope;  // the timers go with the test: left running, one would reach a later test's window
  QTimer::singleShot(5000, &scope, [&] { dialog.Close(99); });
  EXPECT_EQ(dialog.Show(nullptr, &task), 0u);
  EXPECT_EQ(task.polls, 1);
}

TEST_F(DialogsTest, AWaitWindowStaysUpDisabledUntilItsTaskEnds) {
  HeldTask task;
  task.Start();
  ZWaitDlg dialog(u"正在载入，请稍等");
  bool enabled = true;
  QObject scope;  // the timers go with the test: left running, one would reach a later test's window
  // The task ends once the window is on the screen and has asked it again
  // and again.
  WhenReady(
      &scope, [&] { return IsOnScreen(WidgetFromHwnd(dialog.GetHWND())) && task.polls > 10; },
      [&] {
        enabled = IsWindowEnabled(dialog.GetHWND());
        SaveArtifact(GrabScreenOf(WidgetFromHwnd(dialog.GetHWND())), "wait_dialog");
        task.Release();
      });
  QTimer::singleShot(30000, &scope, [&] { dialog.Close(99); });
  EXPECT_EQ(dialog.Show(nullptr, &task), 0u);
  EXPECT_TRUE(task.ZWaitableObj::IsDone());
  EXPECT_FALSE(enabled);
}

}  // namespace
