// The exam client's windows with the pictures the build draws, on the screen
// size of the test's display: every button stands out from what lies around
// it, and shows its text, in each state it takes (normal, hot under the real
// pointer, pushed under a held button, disabled where the client disables
// it); and nothing of a window is cut off by its containers, the window or
// the screen. Screenshots of every state are kept in the test artifacts.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "client/common/ClientMessageBox.h"
#include "client/common/ExitState.h"
#include "client/common/SkinImage.h"
#include "client/common/StartupPhases.h"
#include "client/devicetest/DeviceTestControls.h"
#include "client/exitdlg/ZCloseDlg.h"
#include "client/login/ZLoginDlg.h"
#include "client/mainframe/PMainFrame.h"
#include "client/session/SessionIdentity.h"
#include "dui/UIlib.h"
#include "foundation/browserhost/WebvaneStart.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/config/CProjectModuleController.h"
#include "foundation/dialogs/ZMessageBoxDlg.h"
#include "foundation/dialogs/ZWaitDlg.h"
#include "foundation/netimg/ZNetImgUI.h"
#include "foundation/util/ModulePath.h"
#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "platform/window/QtWindow.h"
#include "tests/client/skin/WindowLook.h"
#include "tests/client/SimulatorStudent.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

using testing_support::FindShownWindow;
using testing_support::GrabScreenArea;
using testing_support::GrabScreenOf;
using testing_support::GuiTestApp;
using testing_support::InvigilatorSim;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;
using testing_support::RunXdotool;
using testing_support::SaveArtifact;
using testing_support::WaitUntilInputHandled;

namespace fs = std::filesystem;

namespace {

// A control stands out when this many of its pixels differ visibly from
// what lies around it; its text shows when this many differ from its face.
constexpr int kMinVisiblePixels = 25;
constexpr int kMinTextPixels = 40;
// Two states of a control look different when this many pixels changed.
constexpr int kMinChangedPixels = 15;

fs::path ProgramFolder() { return text::Utf8FromUtf16(GetModuleDir().Str()); }

std::string ScreenName() {
  QSize size = QGuiApplication::primaryScreen()->size();
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The browser must start before the application object; the main window
// needs it.
void StartClient() {
  static const bool started = [] {
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    EXPECT_EQ(StartWebvane(resource::ExecutableModule()), 1);
    GuiTestApp();
    CProjectModuleController::GetInstance()->Init(resource::ExecutableModule());
    return true;
  }();
  (void)started;
}

void WriteProxyConfig(const std::string& port) {
  std::ofstream(ProgramFolder() / "ProxyConfigInfo.json", std::ios::trunc)
      << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << port << R"(","exitPwd":"tulo"})";
}

// One window under test: its paint manager and its widget, and the real
// pointer over it.
class Probe {
 public:
  Probe(CPaintManagerUI& manager, HWND window, std::string name)
      : m_manager(manager), m_window(window), m_name(std::move(name)) {}

  CControlUI* Find(const char16_t* name) { return m_manager.FindControl(CString(name)); }
  QWidget* Widget() const { return WidgetFromHwnd(m_window); }
  QImage Shot() const { return GrabScreenOf(Widget()); }
  std::string ArtifactName(const std::string& part) const { return "skin_" + ScreenName() + "_" + m_name + "_" + part; }

  // Each move, press and release returns once the window has handled it.
  void PointerAway() {
    // A synchronous move to where the pointer already is would wait for
    // ever: the pointer rests at (0, 0) between moves.
    RunXdotool("mousemove 0 0");
  }
  void PointerOver(CControlUI* control) {
    RECT rc = control->GetPos();
    QPoint global = Widget()->mapToGlobal(QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    Widget()->window()->raise();
    WaitUntilInputHandled();
    RunXdotool("mousemove --sync " + std::to_string(global.x()) + " " + std::to_string(global.y()));
  }
  void Press() { RunXdotool("mousedown 1"); }
  // Lets the button go away from the control, so that nothing is clicked.
  void ReleaseAway() {
    RunXdotool("mousemove 0 0");
    RunXdotool("mouseup 1");
  }
  void Click(const char16_t* name) {
    PointerOver(Find(name));
    RunXdotool("click 1");
    PointerAway();
  }

  // The window's rectangle in its own coordinates, and the screen's.
  RECT WindowRect() const { return RECT{0, 0, Widget()->width(), Widget()->height()}; }
  RECT ScreenRect() const {
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPoint origin = Widget()->mapToGlobal(QPoint(0, 0));
    return RECT{screen.left() - origin.x(), screen.top() - origin.y(), screen.right() + 1 - origin.x(),
                screen.bottom() + 1 - origin.y()};
  }

  // A control that reaches past the window on purpose.
  void AllowOverhang(const char16_t* name) { m_overhangs.push_back(text::Utf8FromUtf16(name)); }

  void ExpectNothingClipped(const std::string& step) {
    SaveArtifact(Shot(), ArtifactName(step));
    RECT screen = ScreenRect();
    RECT window = WindowRect();
    EXPECT_TRUE(window.left >= screen.left && window.top >= screen.top && window.right <= screen.right &&
                window.bottom <= screen.bottom)
        << m_name << " " << step << ": the window " << look::Describe(window) << " leaves the screen "
        << look::Describe(screen);
    std::string all;
    for (const std::string& finding : look::ClippedControls(m_manager, window, screen)) {
      bool allowed = std::any_of(m_overhangs.begin(), m_overhangs.end(),
                                 [&](const std::string& name) { return finding.rfind(name + " ", 0) == 0; });
      if (!allowed) all += "\n  " + finding;
    }
    EXPECT_TRUE(all.empty()) << m_name << " " << step << " on " << ScreenName() << ":" << all;
  }

 private:
  CPaintManagerUI& m_manager;
  HWND m_window;
  std::string m_name;
  std::vector<std::string> m_overhangs;
};

// A button and what the client does with it.
struct ButtonCase {
  const char16_t* name;
  const char* label;      // for the artifacts' names
  bool hasText;           // it shows a text (else a symbol)
  bool statesDiffer;      // hot and pushed look unlike normal (pictures or a hot colour)
  bool disabledByClient;  // the client disables it at times
};

void ExpectStandsOut(const QImage& shot, const RECT& rc, const ButtonCase& button, const std::string& state) {
  look::Contrast contrast = look::Measure(shot, rc);
  EXPECT_GE(contrast.againstSurround, kMinVisiblePixels)
      << button.label << " " << state << ": looks like its background " << look::Describe(rc);
  if (button.hasText) {
    EXPECT_GE(contrast.againstFace, kMinTextPixels) << button.label << " " << state << ": its text does not show";
  }
}

QImage Around(const QImage& shot, const RECT& rc) {
  return shot.copy(QRect(rc.left, rc.top, RectWidth(rc), RectHeight(rc)).adjusted(-12, -12, 12, 12));
}

// Photographs the button normal, hot, pushed and (where the client does it)
// disabled, and checks each shot.
void CheckButton(Probe& probe, const std::string& step, const ButtonCase& button) {
  SCOPED_TRACE(std::string(button.label) + " in " + step);
  CControlUI* control = probe.Find(button.name);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->IsVisible());
  bool wasEnabled = control->IsEnabled();
  control->SetEnabled(true);
  RECT rc = control->GetPos();
  auto keep = [&](const QImage& shot, const char* state) {
    SaveArtifact(Around(shot, rc), probe.ArtifactName(step + "_" + button.label + "_" + state));
  };

  probe.PointerAway();
  QImage normal = probe.Shot();
  keep(normal, "normal");
  ExpectStandsOut(normal, rc, button, "normal");

  probe.PointerOver(control);
  QImage hot = probe.Shot();
  keep(hot, "hot");
  ExpectStandsOut(hot, rc, button, "hot");
  if (button.statesDiffer) {
    EXPECT_GE(look::CountChanged(normal, hot, rc), kMinChangedPixels) << "hot looks like normal";
  }

  probe.Press();
  QImage pushed = probe.Shot();
  keep(pushed, "pushed");
  probe.ReleaseAway();
  ExpectStandsOut(pushed, rc, button, "pushed");
  if (button.statesDiffer) {
    EXPECT_GE(look::CountChanged(normal, pushed, rc), kMinChangedPixels) << "pushed looks like normal";
  }

  if (button.disabledByClient) {
    control->SetEnabled(false);  // the shot paints the window as it is now
    QImage disabled = probe.Shot();
    keep(disabled, "disabled");
    ExpectStandsOut(disabled, rc, button, "disabled");
    EXPECT_GE(look::CountChanged(normal, disabled, rc), kMinChangedPixels) << "disabled looks like normal";
  }
  control->SetEnabled(wasEnabled);
}

// A picture that is not a button: it must show.
void ExpectPictureShows(Probe& probe, const char16_t* name, CControlUI* control, int minimum = kMinVisiblePixels) {
  ASSERT_NE(control, nullptr) << text::Utf8FromUtf16(name);
  RECT rc = control->GetPos();
  EXPECT_GE(look::Measure(probe.Shot(), rc).againstSurround, minimum)
      << text::Utf8FromUtf16(name) << " does not show at " << look::Describe(rc);
}

// Runs a script in the event loop of a modal window once the window is on
// the screen, and ends the window with `giveUp` if it is still open at the
// deadline. Both timers die with this object: declared after the window, it
// goes first.
class ModalScript {
 public:
  template <class Window>
  ModalScript(Window& window, const std::function<void()>& script, const std::function<void()>& giveUp) {
    QObject::connect(&m_start, &QTimer::timeout, [this, &window, script] {
      if (!testing_support::IsOnScreen(WidgetFromHwnd(window.GetHWND()))) return;
      m_start.stop();
      script();
    });
    m_start.start(20);
    m_deadline.setSingleShot(true);
    QObject::connect(&m_deadline, &QTimer::timeout, [giveUp] {
      ADD_FAILURE() << "the window did not close in time";
      giveUp();
    });
    m_deadline.start(120000);
  }

 private:
  QTimer m_start;
  QTimer m_deadline;
};

// The close button of the window opens the exit-password dialog; the
// student moves to its Cancel and clicks. The pointer stays there, over the
// window behind, without moving again: the close button must show its
// normal picture all the same.
void ExpectCloseButtonNormalAfterTheExitDialog(Probe& probe) {
  CControlUI* close = probe.Find(u"btnClose");
  ASSERT_NE(close, nullptr);
  const RECT rc = close->GetPos();
  probe.PointerAway();
  const QImage normal = probe.Shot();
  // The dialog runs its own loop inside the click: it is answered from a
  // timer, which also runs there.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (QWidget* dialog = FindShownWindow("ZCloseDlg")) {
      cancel.stop();
      testing_support::ClickAt(dialog, 262, 225);  // Cancel, in the right half of the button row
    }
  });
  cancel.start(200);
  probe.PointerOver(close);
  RunShell("xdotool click 1");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !cancel.isActive() && FindShownWindow("ZCloseDlg") == nullptr; }, 20000))
      << "the exit-password dialog did not come and go";
  // What the dialog's going did to the pointer's place (the window under it
  // again) has been handled.
  ASSERT_TRUE(WaitUntilInputHandled());
  const QImage after = probe.Shot();
  SaveArtifact(Around(after, rc), probe.ArtifactName("close_after_exit_dialog"));
  EXPECT_LT(look::CountChanged(normal, after, rc), kMinChangedPixels) << "the close button stayed hot";
  probe.PointerAway();
}

// The login window draws the student's photo place as a circle through the
// picture cache before the main window ever shows (its rendering on white
// is what the cache keeps for the picture's file).
void DrawTheLoginPhotoFirst() {
  ZNetImgUI photo(SkinImagePath(u"fashion/avatar.png"), CString());
  photo.SetEllipseDrawImage(true);
  photo.SetPos(RECT{0, 0, 146, 146});
  QImage canvas(146, 146, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  photo.PaintBkImage(&painter);
}

// The main window's 140 x 140 photo place stands on the student column's
// grey (0xF8F8F8) with its corners, not on a white square.
void ExpectAvatarOnTheColumnsGrey(Probe& probe) {
  std::vector<CControlUI*> found;
  probe.Find(u"CControlUI_PMainFrame_Msg_Host")
      ->GetManager()
      ->GetRoot()
      ->FindControl(
          [](CControlUI* control, void* data) -> CControlUI* {
            if (CString(control->GetClass()) == CString(u"ZNetImgUI") && control->GetFixedWidth() == 140) {
              static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
            }
            return nullptr;
          },
          &found, UIFIND_ALL);
  ASSERT_EQ(found.size(), 1u);
  const RECT rc = found[0]->GetPos();
  const QImage shot = probe.Shot();
  SaveArtifact(Around(shot, rc), probe.ArtifactName("avatar"));
  for (QPoint corner : {QPoint(rc.left + 2, rc.top + 2), QPoint(rc.right - 3, rc.top + 2),
                        QPoint(rc.left + 2, rc.bottom - 3), QPoint(rc.right - 3, rc.bottom - 3)}) {
    const QColor colour = shot.pixelColor(corner);
    EXPECT_TRUE(std::abs(colour.red() - 0xF8) <= 2 && std::abs(colour.green() - 0xF8) <= 2 &&
                std::abs(colour.blue() - 0xF8) <= 2)
        << "the photo's corner at " << corner.x() << "," << corner.y() << " is " << colour.name().toStdString();
  }
}

// The exam pages' browser is made while the student does the device test;
// its window shows nothing before it has its place: the title bar's top
// row is the title bar's green from edge to edge, on the screen itself.
void ExpectTitleBarTopRowIsItsOwnGreen(Probe& probe) {
  const auto browserMade = [&] {
    const QList<QWidget*> children = probe.Widget()->findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(), [](QWidget* child) {
      return QByteArray(child->metaObject()->className()) == "client::BrowserSlot";
    });
  };
  ASSERT_TRUE(ProcessEventsUntil(browserMade, 30000)) << "the exam pages' browser was not made during the device test";
  const QRgb green = qRgb(0x51, 0xCC, 0x8C);
  QImage screen;
  int foreign = 0;
  ProcessEventsUntil(
      [&] {
        screen = GrabScreenArea(QRect(0, 0, QGuiApplication::primaryScreen()->geometry().width(), 60));
        foreign = 0;
        for (int x = 0; x < screen.width(); ++x) foreign += screen.pixel(x, 0) != green;
        return foreign > 0;
      },
      1500);
  SaveArtifact(screen.copy(0, 0, screen.width(), 60), probe.ArtifactName("title_bar_during_device_test"));
  EXPECT_EQ(foreign, 0) << "pixels of the title bar's top row that are not its green";
}

class ClientWindowsLook : public ::testing::Test {
 protected:
  void SetUp() override {
    StartClient();
    SetMessageBoxObserver(nullptr);
  }
};

TEST_F(ClientWindowsLook, MessageBoxButtonsAndEveryIconShow) {
  const std::vector<ButtonCase> buttons = {
      {u"CButtonUI_ZMessageBoxDlg_OK", "ok", true, true, false},
      {u"CButtonUI_ZMessageBoxDlg_CANCEL", "cancel", true, true, false},
      {u"CButtonUI_ZMessageBoxDlg_Close", "close", false, true, false},
  };
  struct IconCase {
    UINT flags;
    const char* label;
  };
  const IconCase icons[] = {{kMsgBoxCancel | kMsgBoxQuestion, "question"},
                            {kMsgBoxWarning | 1, "warning"},
                            {kMsgBoxCancel | kMsgBoxError, "error"},
                            {kMsgBoxSuccess, "success"},
                            {kMsgBoxInformation, "information"}};
  bool first = true;
  for (const IconCase& icon : icons) {
    SCOPED_TRACE(icon.label);
    ZMessageBoxDlg box;
    ModalScript script(
        box,
        [&] {
          Probe probe(box.m_PaintManager, box.GetHWND(), std::string("message_box_") + icon.label);
          probe.ExpectNothingClipped("shown");
          ExpectPictureShows(probe, u"icon", box.m_PaintManager.FindControl(u"ui_ctrl_hlayout_messagebox_icon"), 200);
          CControlUI* text = box.m_PaintManager.FindControl(u"ui_ctrl_label_messagebox_context");
          ASSERT_NE(text, nullptr);
          RECT rc = text->GetPos();
          EXPECT_GE(look::Measure(probe.Shot(), rc).againstFace, kMinTextPixels) << "the message does not show";
          if (first) {
            for (const ButtonCase& button : buttons) CheckButton(probe, "buttons", button);
          }
          box.Close(1);
        },
        [&] { box.Close(99); });
    EXPECT_EQ(box.Show(nullptr, u"提示",
                       u"请检查是否配置了正确的IP或监考机服务是否启动，当前访问的是http://127.0.0.1:8090", icon.flags),
              1u);
    first = false;
  }
}

// A task that is done when the test says so.
class HeldTask : public ZWaitableObj {
 public:
  bool IsDone() override { return done; }
  std::atomic<bool> done{false};
};

TEST_F(ClientWindowsLook, WaitWindowAnimatesAndShowsItsText) {
  HeldTask task;
  ZWaitDlg wait(u"正在载入，请稍等");
  ModalScript script(
      wait,
      [&] {
        Probe probe(wait.m_PaintManager, wait.GetHWND(), "wait_window");
        probe.ExpectNothingClipped("shown");
        std::pair<CControlUI*, CControlUI*> found;
        wait.m_PaintManager.GetRoot()->FindControl(
            [](CControlUI* control, void* data) -> CControlUI* {
              auto* pair = static_cast<std::pair<CControlUI*, CControlUI*>*>(data);
              if (control->GetInterface(u"ZGifControlUI") != nullptr) pair->first = control;
              if (CString(control->GetClass()) == CString(u"LabelUI")) pair->second = control;
              return nullptr;
            },
            &found, UIFIND_ALL);
        CControlUI* gif = found.first;
        CControlUI* label = found.second;
        ASSERT_NE(gif, nullptr);
        ASSERT_NE(label, nullptr);
        QImage before = probe.Shot();
        QImage after;
        EXPECT_TRUE(ProcessEventsUntil([&] {
          after = probe.Shot();
          return look::CountChanged(before, after, gif->GetPos()) >= kMinChangedPixels;
        })) << "the animation stands still";
        SaveArtifact(Around(after, gif->GetPos()), probe.ArtifactName("animation"));
        EXPECT_GE(look::Measure(before, gif->GetPos()).againstSurround, kMinVisiblePixels) << "no animation shows";
        EXPECT_GE(look::Measure(before, label->GetPos()).againstFace, kMinTextPixels) << "the text does not show";
        task.done = true;
      },
      [&] { wait.Close(99); });
  EXPECT_EQ(wait.Show(nullptr, &task), 0u);
}

TEST_F(ClientWindowsLook, ExitPasswordDialogButtonsShowTheirTexts) {
  ZCloseDlg dialog;
  ModalScript script(
      dialog,
      [&] {
        Probe probe(dialog.m_PaintManager, dialog.GetHWND(), "exit_dialog");
        probe.ExpectNothingClipped("shown");
        // Plain text buttons: no pictures, no hot colours.
        CheckButton(probe, "buttons", {u"CButtonUI_ZCloseDlg_OK", "ok", true, false, false});
        CheckButton(probe, "buttons", {u"CButtonUI_ZCloseDlg_Cancel", "cancel", true, false, false});
        dialog.Close(2);
      },
      [&] { dialog.Close(99); });
  EXPECT_EQ(dialog.ShowDialogModal(nullptr), 2u);
}

TEST_F(ClientWindowsLook, LoginWindowInBothStepsAndWithTheAddressRow) {
  InvigilatorSim sim;
  WriteProxyConfig(sim.PortText());
  TheSessionIdentity().ClearUserId();
  SetMessageBoxObserver([](const CString&, const CString&) -> std::optional<UINT> { return 1; });
  ZLoginDlg login;
  ModalScript script(
      login,
      [&] {
        Probe probe(login.m_PaintManager, login.GetHWND(), "login");
        probe.ExpectNothingClipped("step1");
        CheckButton(probe, "step1", {u"CButtonUI_Search", "search", true, true, true});
        CheckButton(probe, "step1", {u"btnClose", "close", false, true, false});
        ExpectCloseButtonNormalAfterTheExitDialog(probe);
        // The address option: its arrow and its whole text; selected it
        // opens the address row.
        CheckButton(probe, "step1", {u"CButtonUI_Proxy", "address_option", true, false, false});
        QImage closed = probe.Shot();
        probe.Click(u"CButtonUI_Proxy");
        ASSERT_TRUE(ProcessEventsUntil([&] { return probe.Find(u"Login_CEditUI_IP地址")->IsVisible(); }));
        QImage open = probe.Shot();
        RECT option = probe.Find(u"CButtonUI_Proxy")->GetPos();
        SaveArtifact(Around(open, option), probe.ArtifactName("step1_address_option_selected"));
        EXPECT_GE(look::CountChanged(closed, open, option), kMinChangedPixels) << "selected looks like normal";
        probe.ExpectNothingClipped("address_row");
        CheckButton(probe, "address_row", {u"Login_CButtonUI_设置IP", "set_address", true, true, false});
        probe.Click(u"CButtonUI_Proxy");

        // Step 2, after a search for a student the simulator knows.
        auto* edit = static_cast<CEditUI*>(probe.Find(u"CButtonUI_UserName"));
        edit->SetText(u"20230101");
        probe.Click(u"CButtonUI_Search");
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return probe.Find(u"Login_ZVBox_SencodeStep_第二步")->IsVisible(); }, 20000))
            << "step 2 did not come";
        probe.ExpectNothingClipped("step2");
        CheckButton(probe, "step2", {u"CButtonUI_Login", "login", true, true, true});
        CheckButton(probe, "step2", {u"CButtonUI_CancelAccount", "cancel", true, true, false});
        login.Close(77);
      },
      [&] { login.Close(99); });
  EXPECT_EQ(login.ShowDialogModal(nullptr), 77u);
  TheSessionIdentity().ClearUserId();
}

// The client's start as far as this test needs it: the exam pages' browser
// is made once the device test is painted (the engine has started already).
class PagesBrowserAfterTheTestShows final : public StartupPhases {
 public:
  void PagePlaceReady(ZCefBrowerUI& browser) override { browser.MakeBrowser(); }
};

// Last: the main window cannot be closed without ending the process.
TEST_F(ClientWindowsLook, MainWindowDeviceTestInBothSteps) {
  InvigilatorSim sim;
  WriteProxyConfig(sim.PortText());
  std::vector<std::string> boxes;
  SetMessageBoxObserver([&](const CString&, const CString& text) -> std::optional<UINT> {
    boxes.push_back(text::Utf8FromUtf16(text.Str()));
    return 1;
  });
  testing_support::LogInSimulatorStudent();
  DrawTheLoginPhotoFirst();

  // The window outlives the test: so does its start-up sequence.
  static PagesBrowserAfterTheTestShows start;
  auto* frame = new PMainFrame(&start);
  ASSERT_NE(frame->Create(nullptr, u"", 0x10CF0000, 0x100), nullptr);
  Probe probe(frame->m_PaintManager, frame->GetHWND(), "main_window");
  // The page host's tab layout is padded {0, 0, -1, -1}: the page reaches one
  // pixel past the window's right and bottom edges.
  probe.AllowOverhang(u"Cef_Browser_ZWebPage_浏览器");
  ASSERT_TRUE(ProcessEventsUntil([&] { return !probe.Find(kTip2Label)->GetText().IsEmpty(); }, 20000));
  EXPECT_TRUE(boxes.empty()) << "the test environment has a speaker and a microphone";
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::IsOnScreen(probe.Widget()); }));

  // Step 1: the headphones.
  probe.ExpectNothingClipped("device_test_step1");
  CheckButton(probe, "step1", {u"btnClose", "close", false, true, false});
  CheckButton(probe, "step1", {kNextStepButton, "next_step", true, true, false});
  ExpectPictureShows(probe, kPlayerVolumeSlider, probe.Find(kPlayerVolumeSlider));

  // Step 2: the microphone.
  probe.Click(kNextStepButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return probe.Find(kStartRecordButton)->IsVisible(); }));
  probe.ExpectNothingClipped("device_test_step2");
  CheckButton(probe, "step2", {kStartRecordButton, "start_record", true, true, true});
  CheckButton(probe, "step2", {kCompleteButton, "complete", true, true, true});
  CheckButton(probe, "step2", {kRetryButton, "retry", true, true, false});
  ExpectPictureShows(probe, kMicVolumeSlider, probe.Find(kMicVolumeSlider));

  ExpectTitleBarTopRowIsItsOwnGreen(probe);
  ExpectAvatarOnTheColumnsGrey(probe);
  SetExitState(kExitStateNone);  // the exit-password dialog of another test left it open
  ExpectCloseButtonNormalAfterTheExitDialog(probe);
  // The window stays: destroying it would end the process.
}

}  // namespace
