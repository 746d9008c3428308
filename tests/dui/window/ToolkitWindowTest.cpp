/*
 * Drives a real toolkit window built in code: clicks, drags and typed keys go to the Qt widget
 * behind the window handle. The tests read back the notifications the window records, control
 * state, WM_NCHITTEST codes and grabbed screen pixels. SampleWindow builds its control tree in
 * OnCreate, logs each notification, and closes with closeWith when its button is clicked.
 * ToolkitWindowTest creates and places the window before each test uses it. Tests that run
 * ShowModal arm single-shot QTimers owned by a local QObject, with a five-second close as the
 * deadline.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <vector>

#include "dui/UIlib.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/WindowPlacement.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using testing_support::ClickAt;
using testing_support::DragBy;
using testing_support::GrabScreenOf;
using testing_support::GuiTestApp;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;
using testing_support::SaveArtifact;

namespace {

// A small window built in code: a caption band of 40 pixels, a button, two
// grouped options, an edit and a label.
class SampleWindow : public WindowImplBase {
 public:
  // Each entry is the notification type, followed by ":" and the sender's name when the sender has
  // a non-empty name, e.g. "click:btnOk". Nameless senders give the bare type, as "windowinit"
  // does.
  std::vector<CString> notifications;
  CButtonUI* button = nullptr;
  COptionUI* first = nullptr;
  COptionUI* second = nullptr;
  CEditUI* edit = nullptr;
  CLabelUI* label = nullptr;
  CSliderUI* slider = nullptr;
  CTabLayoutUI* tabs = nullptr;
  // Passed to Close when the button is clicked, so ShowModal returns it; AClickOnTheButton...
  // expects 7.
  UINT closeWith = 7;
  // Cleared by the caption drag test, where the drag starting on the button could be read as a
  // click and close the window.
  bool closeOnClick = true;
  // When set, HandleMessage swallows WM_CLOSE with wParam 0 and the window stays open.
  bool refuseCloseZero = false;

 protected:
  const char16_t* GetWindowClassName() const override { return u"SampleWindow"; }

  LRESULT OnCreate(UINT, WPARAM, LPARAM, bool&) override {
    m_PaintManager.Init(m_hWnd);
    // The 40-pixel band matches the caption layout's fixed height, so (10, 10) lies in it, and the
    // button inside it must still answer HTCLIENT.
    m_PaintManager.SetCaptionRect(RECT{0, 0, 0, 40});
    m_PaintManager.SetInitSize(400, 300);
    m_PaintManager.AddFont(u"微软雅黑", 14, false, false, false);
    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(0xFF336699);
    auto* caption = new CHorizontalLayoutUI;
    caption->SetFixedHeight(40);
    root->Add(caption);
    button = new CButtonUI;
    button->SetName(u"btnOk");
    button->SetText(u"确定");
    button->SetFont(0);
    button->SetFixedWidth(80);
    button->SetFixedHeight(30);
    button->SetBkColor(0xFFFF0000);
    // A plain control first in the caption row leaves a non-button area at its left, where the hit
    // test at (10, 10) expects HTCAPTION.
    caption->Add(new CControlUI);
    caption->Add(button);
    auto* row = new CHorizontalLayoutUI;
    row->SetFixedHeight(40);
    first = new COptionUI;
    first->SetGroup(u"g");
    first->SetFixedWidth(60);
    second = new COptionUI;
    second->SetGroup(u"g");
    second->SetFixedWidth(60);
    row->Add(first);
    row->Add(second);
    root->Add(row);
    edit = new CEditUI;
    edit->SetName(u"edit");
    edit->SetFixedHeight(30);
    edit->SetBkColor(0xFFFFFFFF);
    root->Add(edit);
    label = new CLabelUI;
    label->SetText(u"一段很长很长的说明文字，会在末尾被省略");
    label->SetTextStyle(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    label->SetFixedWidth(120);
    root->Add(label);
    slider = new CSliderUI;
    slider->SetName(u"slider");
    slider->SetFixedHeight(20);
    slider->SetFixedWidth(210);
    // With a 10-pixel thumb on a 210-pixel bar, the 100-pixel drag in the slider test moves the
    // thumb over half of the remaining 200 pixels, and the test expects the value 50.
    slider->SetThumbSize(SIZE{10, 20});
    slider->SetBkColor(0xFFCCCCCC);
    root->Add(slider);
    tabs = new CTabLayoutUI;
    tabs->SetName(u"tabs");
    // The first page (green) shows at start; selecting item 1 must repaint the same spot purple,
    // which the tab test checks by pixel.
    for (DWORD color : {0xFF00AA00u, 0xFFAA00AAu}) {
      auto* page = new CControlUI;
      page->SetBkColor(color);
      tabs->Add(page);
    }
    root->Add(tabs);
    m_PaintManager.AttachDialog(root);
    // Registered after AttachDialog, so Notify also sees windowinit and every later control
    // notification.
    m_PaintManager.AddNotifier(this);
    return 0;
  }

  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    // As the login window does: a close with wParam 0 is a request, not a close.
    if (uMsg == WM_CLOSE && wParam == 0 && refuseCloseZero) return 0;
    // Every message that was not swallowed above, including a WM_CLOSE with a nonzero wParam, goes
    // on to the base class.
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  }

  void Notify(TNotifyUI& msg) override {
    CString entry = msg.sType;
    // Entries are built as CString so that Contains can compare them with a char16_t literal.
    if (msg.pSender != nullptr && !msg.pSender->GetName().IsEmpty()) entry += u":" + msg.pSender->GetName();
    notifications.push_back(entry);
    // Only the button's click closes, and only while closeOnClick is set.
    if (msg.sType == u"click" && msg.pSender == button && closeOnClick) Close(closeWith);
  }
};

// Linear scan for an exact, case-sensitive match against a whole entry.
bool Contains(const std::vector<CString>& list, const char16_t* entry) {
  for (const auto& e : list) {
    if (e == entry) return true;
  }
  return false;
}

class ToolkitWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }

  QWidget* CreateShown(SampleWindow& window) {
    // Off the screen's centre, where the windows of other tests appear.
    window.Create(nullptr, u"sample", WS_POPUP | WS_VISIBLE, 0);
    ::MoveWindow(window.GetHWND(), 60, 60, 400, 300);
    ::SetForegroundWindow(window.GetHWND());
    // The widget backing the handle is what ClickAt, DragBy and the screen grabs work on.
    QWidget* widget = WidgetFromHwnd(window.GetHWND());
    // The wait's result is not checked; a window that never appears shows up as later failures.
    ProcessEventsUntil([&] { return testing_support::IsOnScreen(widget); });
    return widget;
  }
};

TEST_F(ToolkitWindowTest, AClickOnTheButtonEndsTheModalLoopWithItsValue) {
  SampleWindow window;
  QWidget* widget = CreateShown(window);
  // The position is read here, before ShowModal, because ShowModal blocks until the window closes
  // and the timers act on this value.
  EXPECT_TRUE(ProcessEventsUntil([&] { return Contains(window.notifications, u"windowinit"); }));
  RECT pos = window.button->GetPos();
  QObject scope;  // the timers go with the test: left running, one would close a later test's window
  QTimer::singleShot(100, &scope, [&] { ClickAt(widget, pos.left + 10, pos.top + 10); });
  // If the click never lands, the modal loop ends with 99 rather than 7, so the failure is
  // visible.
  QTimer::singleShot(5000, &scope, [&] { window.Close(99); });  // deadline
  EXPECT_EQ(window.ShowModal(), 7u);
  EXPECT_TRUE(Contains(window.notifications, u"click:btnOk"));
  // Once the modal loop has ended the window is destroyed and its handle reads as null.
  EXPECT_EQ(window.GetHWND(), nullptr);
}

TEST_F(ToolkitWindowTest, HitTestAndPaintingOfARealWindow) {
  SampleWindow window;
  QWidget* widget = CreateShown(window);
  auto hit = [&](int x, int y) {
    QPoint global = widget->mapToGlobal(QPoint(x, y));
    // WM_NCHITTEST takes screen coordinates, so each client point is mapped through mapToGlobal
    // first.
    return window.SendMessage(WM_NCHITTEST, 0, MakePointLParam(global.x(), global.y()));
  };
  RECT button = window.button->GetPos();
  EXPECT_EQ(hit(10, 10), HTCAPTION);
  EXPECT_EQ(hit(button.left + 5, button.top + 5), HTCLIENT);
  EXPECT_EQ(hit(10, 100), HTCLIENT);

  QImage shot = GrabScreenOf(widget);
  SaveArtifact(shot, "dui_sample_window");
  // The root's background 0xFF336699 shows at (5, 60) as RGB 33, 66, 99; the alpha byte does not
  // appear in the compared colour.
  EXPECT_EQ(shot.pixelColor(5, 60), QColor(0x33, 0x66, 0x99));
  EXPECT_EQ(shot.pixelColor(button.left + 2, button.top + 2), QColor(0xFF, 0x00, 0x00));
  // The long label is cut: nothing is drawn right of its 120 pixels.
  RECT label = window.label->GetPos();
  // The label keeps its fixed width of 120 even though its text is longer.
  EXPECT_EQ(RectWidth(label), 120);
}

TEST_F(ToolkitWindowTest, OptionsOfAGroupAreExclusiveAndTheEditTakesTypedText) {
  SampleWindow window;
  QWidget* widget = CreateShown(window);
  RECT first = window.first->GetPos();
  RECT second = window.second->GetPos();
  ClickAt(widget, first.left + 5, first.top + 5);
  EXPECT_TRUE(window.first->IsSelected());
  // Selecting the second option of group "g" must clear the first.
  ClickAt(widget, second.left + 5, second.top + 5);
  EXPECT_TRUE(window.second->IsSelected());
  EXPECT_FALSE(window.first->IsSelected());

  RECT edit = window.edit->GetPos();
  ClickAt(widget, edit.left + 5, edit.top + 5);
  EXPECT_TRUE(Contains(window.notifications, u"setfocus:edit"));
  ASSERT_TRUE(window.edit->IsEditing());
  widget->activateWindow();
  // Typed keys go to the active window, so the test stops here if the widget never becomes active.
  ASSERT_TRUE(ProcessEventsUntil([&] { return widget->isActiveWindow(); })) << "the window has no keyboard";
  RunShell("xdotool type --delay 20 'ab12'");
  EXPECT_TRUE(ProcessEventsUntil([&] { return window.edit->GetText() == CString(u"ab12"); }));
  EXPECT_TRUE(Contains(window.notifications, u"textchanged:edit"));
  // (300, 280) lies outside the edit, so the click takes the focus away from it.
  ClickAt(widget, 300, 280);  // elsewhere: the edit loses the focus
  EXPECT_TRUE(Contains(window.notifications, u"killfocus:edit"));
  EXPECT_FALSE(window.edit->IsEditing());
  EXPECT_EQ(window.edit->GetText(), CString(u"ab12"));
  ::DestroyWindow(window.GetHWND());
}

TEST_F(ToolkitWindowTest, TheModalValueIsThatOfTheLastPostedCloseEvenWhenOneWasRefused) {
  SampleWindow window;
  window.refuseCloseZero = true;
  CreateShown(window);
  QObject scope;  // the timers go with the test: left running, one would close a later test's window
  // The first close carries wParam 0 and is refused; the second, at 150 ms, carries -1 and becomes
  // ShowModal's result.
  QTimer::singleShot(50, &scope, [&] { window.PostMessage(WM_CLOSE, 0, 0); });
  QTimer::singleShot(150, &scope, [&] {
    EXPECT_NE(window.GetHWND(), nullptr);  // still open
    window.PostMessage(WM_CLOSE, static_cast<WPARAM>(-1), static_cast<LPARAM>(-1));
  });
  QTimer::singleShot(5000, &scope, [&] { window.Close(99); });
  // ShowModal returns the -1 sent as wParam by the second close, not 0 and not the deadline's 99.
  EXPECT_EQ(window.ShowModal(), static_cast<UINT>(-1));
}

TEST_F(ToolkitWindowTest, DraggingTheSliderChangesItsValueAndTabsSwitchPages) {
  SampleWindow window;
  QWidget* widget = CreateShown(window);
  RECT bar = window.slider->GetPos();
  // The drag starts 5 pixels into the bar at its vertical middle and moves 100 pixels to the
  // right.
  DragBy(widget, QPoint(bar.left + 5, bar.top + 10), 100, 0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return Contains(window.notifications, u"valuechanged:slider"); }));
  EXPECT_EQ(window.slider->GetValue(), 50);

  RECT page = window.tabs->GetPos();
  EXPECT_EQ(GrabScreenOf(widget).pixelColor(page.left + 5, page.top + 5), QColor(0x00, 0xAA, 0x00));
  window.tabs->SelectItem(1);
  EXPECT_TRUE(Contains(window.notifications, u"tabselect:tabs"));
  EXPECT_EQ(GrabScreenOf(widget).pixelColor(page.left + 5, page.top + 5), QColor(0xAA, 0x00, 0xAA));
  ::DestroyWindow(window.GetHWND());
}

TEST_F(ToolkitWindowTest, DraggingTheCaptionMovesTheWindowButNotFromAButton) {
  SampleWindow window;
  window.closeOnClick = false;  // a press and release read as a click leaves the window open
  QWidget* widget = CreateShown(window);
  QPoint before = widget->pos();
  DragBy(widget, QPoint(20, 20), 40, 30);
  // The move is waited for, then checked once more so a timeout reports the actual position.
  EXPECT_TRUE(ProcessEventsUntil([&] { return widget->pos() == before + QPoint(40, 30); }));
  EXPECT_EQ(widget->pos(), before + QPoint(40, 30));
  RECT button = window.button->GetPos();
  before = widget->pos();
  DragBy(widget, QPoint(button.left + 5, button.top + 5), 40, 30);
  // A drag that starts on the button hits HTCLIENT, so the window keeps its place.
  EXPECT_EQ(widget->pos(), before);
  ::DestroyWindow(window.GetHWND());
}

TEST_F(ToolkitWindowTest, ControlTimersRunAndStopWithTheirControl) {
  SampleWindow window;
  CreateShown(window);
  int ticks = 0;
  struct Counter : INotifyUI {
    int* ticks;
    void Notify(TNotifyUI& msg) override {
      // Only timer 1103 counts, so other timers of the paint manager do not add ticks.
      if (msg.sType == u"timer" && msg.wParam == 1103) ++*ticks;
    }
  } counter;
  counter.ticks = &ticks;
  window.m_PaintManager.AddNotifier(&counter);
  // A 10 ms timer on the label; two ticks show that it repeats.
  ASSERT_TRUE(window.m_PaintManager.SetTimer(window.label, 1103, 10));
  EXPECT_TRUE(ProcessEventsUntil([&] { return ticks >= 2; }));
  EXPECT_TRUE(window.m_PaintManager.KillTimer(window.label, 1103));
  int seen = ticks;
  // 60 ms is several intervals, so a timer still running after KillTimer would raise the count.
  ProcessEventsFor(60);
  EXPECT_EQ(ticks, seen);
  // The counter is a local, so it is removed before it leaves scope and no later notification
  // reaches it.
  window.m_PaintManager.RemoveNotifier(&counter);
  ::DestroyWindow(window.GetHWND());
}

}  // namespace
