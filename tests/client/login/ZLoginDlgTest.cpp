#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/common/ClientMessageBox.h"
#include "client/login/ZLoginDlg.h"
#include "client/session/SessionIdentity.h"
#include "client/session/ZUser.h"
#include "dui/UIlib.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "platform/window/QtWindow.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"

using testing_support::ClickAt;
using testing_support::FindShownWindow;
using testing_support::GrabScreenOf;
using testing_support::GuiTestApp;
using testing_support::InvigilatorSim;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;
using testing_support::SaveArtifact;
using testing_support::WaitUntilInputHandled;

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() { return text::Utf8FromUtf16(GetModuleDir().Str()); }

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The installed settings, and no address of the student's own.
void WriteProxyConfig(const std::string& address, const std::string& port) {
  fs::remove(testing_support::StudentFolder(ProgramFolder(), "Audio") / "ProxyConfigInfo.json");
  std::ofstream(ProgramFolder() / "ProxyConfigInfo.json", std::ios::trunc)
      << R"({"ServerAPIIP":")" << address << R"(","ServerAPIPort":")" << port << R"(","exitPwd":"tulo"})";
}

class ProbedLogin : public ZLoginDlg {
 public:
  CControlUI* Find(const char16_t* name) { return m_PaintManager.FindControl(CString(name)); }
  QWidget* Widget() { return WidgetFromHwnd(m_hWnd); }
  // Shown, and its controls placed at the window's size.
  bool IsLaidOut() {
    QWidget* widget = Widget();
    CControlUI* root = m_PaintManager.GetRoot();
    return widget != nullptr && widget->isVisible() && root != nullptr && widget->width() > 0 &&
           root->GetWidth() == widget->width();
  }
  bool IsShown(const char16_t* name) {
    CControlUI* control = Find(name);
    return control != nullptr && control->IsVisible();
  }
  std::string TextOf(const char16_t* name) { return text::Utf8FromUtf16(Find(name)->GetText().Str()); }

  void Click(const char16_t* name) {
    RECT rc = Find(name)->GetPos();
    RunShell("xdotool mousemove 0 0");  // a synchronous move to the same place would wait
    ClickAt(Widget(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  void Type(const char16_t* edit, const std::string& text) {
    Click(edit);
    RunShell("xdotool key ctrl+a BackSpace");
    if (!text.empty()) RunShell("xdotool type --delay 20 '" + text + "'");
    WaitUntilInputHandled();
  }
};

constexpr const char16_t* kNumberEdit = u"CButtonUI_UserName";
constexpr const char16_t* kConfirmEdit = u"Login_TextBox_ConfigName";
constexpr const char16_t* kFirstStep = u"Login_ZVBox_FirstStep_第一步";
constexpr const char16_t* kSecondStep = u"Login_ZVBox_SencodeStep_第二步";

class ZLoginDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GuiTestApp();
    sim = std::make_unique<InvigilatorSim>();
  }
  static void TearDownTestSuite() { sim.reset(); }

  void SetUp() override {
    sim->Reset();
    WriteProxyConfig("127.0.0.1", sim->PortText());
    TheSessionIdentity().ClearUserId();
    boxes.clear();
    SetMessageBoxObserver([this](const CString&, const CString& text) -> std::optional<UINT> {
      boxes.push_back(text::Utf8FromUtf16(text.Str()));
      return 1;
    });
  }
  void TearDown() override { SetMessageBoxObserver(nullptr); }

  // Shows the login window, runs `script` in it and closes it; returns the
  // value the window closed with.
  UINT RunLogin(const std::function<void(ProbedLogin&)>& script, bool closeAfter = true) {
    ProbedLogin login;
    QTimer start;  // runs the script once the window is shown and laid out
    QObject::connect(&start, &QTimer::timeout, [&] {
      if (!login.IsLaidOut()) return;
      start.stop();
      script(login);
      if (closeAfter && login.Widget() != nullptr) login.Close(77);
    });
    start.start(20);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the login window did not close in time";
      login.Close(99);
    });
    deadline.start(90000);
    return login.ShowDialogModal(nullptr);
  }

  bool WaitForBoxes(std::size_t count) {
    return ProcessEventsUntil([&] { return boxes.size() >= count; });
  }

  static inline std::unique_ptr<InvigilatorSim> sim;
  std::vector<std::string> boxes;
};

TEST_F(ZLoginDlgTest, ASearchShowsStepTwoAndTheConfirmationMustRepeatTheNumber) {
  RunLogin([&](ProbedLogin& login) {
    SaveArtifact(GrabScreenOf(login.Widget()), "login_step1");
    EXPECT_TRUE(login.IsShown(kFirstStep));
    EXPECT_FALSE(login.IsShown(kSecondStep));
    login.Type(kNumberEdit, "20230101");
    login.Click(u"CButtonUI_Search");
    ASSERT_TRUE(ProcessEventsUntil([&] { return login.IsShown(kSecondStep); }, 60000)) << "step 2 did not come";
    SaveArtifact(GrabScreenOf(login.Widget()), "login_step2");
    EXPECT_FALSE(login.IsShown(kFirstStep));
    EXPECT_EQ(text::Utf8FromUtf16(TheUser().GetUserId().Str()), "1001");
    EXPECT_EQ(text::Utf8FromUtf16(TheUser().GetRealName().Str()), "张小明");
    EXPECT_EQ(text::Utf8FromUtf16(TheUser().GetExitPassword().Str()), "zx0101");

    struct Attempt {
      std::string typed;
      const char* box;
    };
    const Attempt attempts[] = {
        {"", "请再次输入考号确认。"},
        {"20230102", "两次输入的考号不一致，请仔细核对确认。"},
    };
    for (const Attempt& attempt : attempts) {
      boxes.clear();
      login.Type(kConfirmEdit, attempt.typed);
      login.Click(u"CButtonUI_Login");
      ASSERT_TRUE(WaitForBoxes(1)) << attempt.typed;
      EXPECT_EQ(boxes[0], attempt.box);
      EXPECT_TRUE(login.IsShown(kSecondStep)) << "step 2 stays open";
    }
    login.Click(u"CButtonUI_CancelAccount");
    EXPECT_TRUE(ProcessEventsUntil([&] { return login.IsShown(kFirstStep); }));
    EXPECT_FALSE(login.IsShown(kSecondStep));
  });
  std::string requests = sim->RequestsJson();
  EXPECT_NE(requests.find("/proxy/connect"), std::string::npos);
  EXPECT_NE(requests.find("userId=20230101"), std::string::npos);
  EXPECT_NE(requests.find("/proxy/user/status"), std::string::npos);
}

// A search that finds no student, or a student whose exam has not begun,
// stops at step 1 with its message, and nobody is logged in.
TEST_F(ZLoginDlgTest, ASearchThatMayNotGoOnStaysAtStepOneWithItsMessage) {
  struct Case {
    const char* name;
    std::string number;
    std::string fault;  // the simulator's answer in place of its own, when set
    std::string box;    // the message; any when empty
  };
  const Case cases[] = {
      {"an unknown number", "99999999", "", ""},
      {"an exam that has not begun", "20230101",
       R"({"path":"/proxy/user/getUserInfo","mode":"json","value":{"ret":0,"errcode":0,"msg":"success","data":)"
       R"({"userId":1001,"realName":"张小明","studentNo":"20230101","passWord":"zx0101","loginStatus":"500"}}})",
       "考试未开始，请耐心等待"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim->Reset();
    if (!c.fault.empty()) sim->SetFault(c.fault);
    boxes.clear();
    RunLogin([&](ProbedLogin& login) {
      login.Type(kNumberEdit, c.number);
      login.Click(u"CButtonUI_Search");
      ASSERT_TRUE(WaitForBoxes(1));
      if (c.box.empty()) {
        EXPECT_FALSE(boxes[0].empty());
        EXPECT_FALSE(login.Find(u"CButtonUI_Login")->IsEnabled());
      } else {
        EXPECT_EQ(boxes[0], c.box);
      }
      // The search is over once its button takes clicks again; nothing moves
      // the window on to step 2 afterwards either (0.5 s).
      EXPECT_TRUE(ProcessEventsUntil([&] { return login.Find(u"CButtonUI_Search")->IsEnabled(); }))
          << "the search never ended";
      ProcessEventsFor(500);
      EXPECT_TRUE(login.IsShown(kFirstStep));
      EXPECT_FALSE(login.IsShown(kSecondStep));
      EXPECT_TRUE(login.Find(u"CButtonUI_Search")->IsEnabled());
      EXPECT_TRUE(TheUser().GetUserId().IsEmpty());
    });
    EXPECT_EQ(sim->RequestsJson().find("/proxy/user/status"), std::string::npos) << "nobody is reported present";
  }
}

// The keyboard alone (the pointer only where the student clicks): the
// number edit has the keyboard when the window opens; a refused empty number
// leaves it there, also after a click on 确认; step 2's edit has it when
// step 2 shows, and keeps it after its refusal.
TEST_F(ZLoginDlgTest, TheNumberIsTypedWithoutClickingIntoItsField) {
  RunLogin([&](ProbedLogin& login) {
    EXPECT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == login.Widget(); }))
        << "the login window did not take the keyboard";
    auto connects = [&] {
      std::string requests = sim->RequestsJson();
      std::size_t count = 0;
      for (std::size_t at = requests.find("/proxy/connect"); at != std::string::npos;
           at = requests.find("/proxy/connect", at + 1)) {
        ++count;
      }
      return count;
    };
    // A search ended: its connection test done, the wait window gone and
    // the search button usable again.
    auto searchEnded = [&](std::size_t connections) {
      return ProcessEventsUntil(
          [&] {
            return connects() >= connections && FindShownWindow("ZMessageBoxDlg") == nullptr &&
                   login.Find(u"CButtonUI_Search")->IsEnabled();
          },
          15000);
    };
    RunShell("xdotool key Return");
    ASSERT_TRUE(searchEnded(1)) << "Return did not reach the number edit";
    login.Click(u"CButtonUI_Search");
    ASSERT_TRUE(searchEnded(2));
    EXPECT_TRUE(boxes.empty()) << "an empty number is refused without a word";
    RunShell("xdotool type --delay 20 20230101");
    EXPECT_TRUE(ProcessEventsUntil([&] { return login.TextOf(kNumberEdit) == "20230101"; }))
        << "the digits went elsewhere: \"" << login.TextOf(kNumberEdit) << "\"";
    RunShell("xdotool key Return");
    ASSERT_TRUE(ProcessEventsUntil([&] { return login.IsShown(kSecondStep); }, 60000)) << "step 2 did not come";
    SaveArtifact(GrabScreenOf(login.Widget()), "login_step2_keyboard");
    RunShell("xdotool type --delay 20 20230102");
    EXPECT_TRUE(ProcessEventsUntil([&] { return login.TextOf(kConfirmEdit) == "20230102"; }))
        << "step 2's edit did not have the keyboard: \"" << login.TextOf(kConfirmEdit) << "\"";
    RunShell("xdotool key Return");
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes[0], "两次输入的考号不一致，请仔细核对确认。");
    RunShell("xdotool key BackSpace");
    EXPECT_TRUE(ProcessEventsUntil([&] { return login.TextOf(kConfirmEdit) == "2023010"; }))
        << "step 2's edit lost the keyboard to the refusal";
  });
}

TEST_F(ZLoginDlgTest, ABadAddressOrAMachineThatDoesNotAnswerStopsTheSearchWithItsMessage) {
  struct Case {
    std::string address;
    std::string port;
    std::string boxStart;
  };
  const Case cases[] = {
      {"1.1.1", "8090", "配置不正确，请参考安装说明，正确配置监考服务的IP和端口！"},
      {"127.0.0.1", "1", "请确认监考机配置是否正确，当前访问的是http://127.0.0.1:1"},
  };
  for (const Case& c : cases) {
    WriteProxyConfig(c.address, c.port);
    boxes.clear();
    RunLogin([&](ProbedLogin& login) {
      login.Type(kNumberEdit, "20230101");
      login.Click(u"CButtonUI_Search");
      ASSERT_TRUE(WaitForBoxes(1)) << c.address;
      EXPECT_EQ(boxes[0].rfind(c.boxStart, 0), 0u) << boxes[0];
      EXPECT_TRUE(login.Find(u"CButtonUI_Search")->IsEnabled());
      EXPECT_TRUE(login.IsShown(kFirstStep));
    });
  }
}

TEST_F(ZLoginDlgTest, TheAddressBarRefusesBadAddressesAndStoresAGoodOne) {
  RunLogin([&](ProbedLogin& login) {
    EXPECT_EQ(login.TextOf(u"Login_CEditUI_IP地址"), "127.0.0.1") << "filled from the settings";
    login.Click(u"CButtonUI_Proxy");
    ASSERT_TRUE(ProcessEventsUntil([&] { return login.Find(u"Login_CEditUI_IP地址")->IsVisible(); }));
    for (const char* bad : {"192.168.1.256", "1.2.3", "1.2.3.4.5", "a.b.c.d"}) {
      boxes.clear();
      login.Type(u"Login_CEditUI_IP地址", bad);
      login.Click(u"Login_CButtonUI_设置IP");
      ASSERT_TRUE(WaitForBoxes(1)) << bad;
      EXPECT_EQ(boxes[0], "IP地址输入不正确") << bad;
    }
    EXPECT_NE(ReadFile(ProgramFolder() / "ProxyConfigInfo.json").find(sim->PortText()), std::string::npos);
    boxes.clear();
    login.Type(u"Login_CEditUI_IP地址", "127.0.0.1");
    login.Click(u"Login_CButtonUI_设置IP");
    ASSERT_TRUE(WaitForBoxes(2));
    EXPECT_EQ(boxes[0], "设置成功，需要现在连接一下试试吗？");
    EXPECT_EQ(boxes[1], "连接成功，你现在可以开始登录啦。");
  });
  // The address is the student's own; the installed settings stay as they were.
  const std::string installed = ReadFile(ProgramFolder() / "ProxyConfigInfo.json");
  EXPECT_EQ(installed, R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" + sim->PortText() + R"(","exitPwd":"tulo"})");
  std::string config = ReadFile(testing_support::StudentFolder(ProgramFolder(), "Audio") / "ProxyConfigInfo.json");
  EXPECT_NE(config.find("\"ServerAPIIP\" : \"127.0.0.1\""), std::string::npos) << config;
  EXPECT_EQ(config.find("exitPwd"), std::string::npos) << config;
  fs::remove(testing_support::StudentFolder(ProgramFolder(), "Audio") / "ProxyConfigInfo.json");
}

TEST_F(ZLoginDlgTest, AltIBacksUpAndEmptiesTheExamDataOnlyWhenItHoldsSomething) {
  // The student's own packages, backed up into his own folder of Down.
  fs::path data = testing_support::StudentFolder(ProgramFolder(), "examdata");
  fs::path backups = testing_support::StudentFolder(ProgramFolder(), "Down") / "res-backup";
  fs::remove_all(data);
  fs::remove_all(backups);
  fs::create_directories(data);
  RunLogin([&](ProbedLogin& login) {
    login.Click(kFirstStep);
    // Each key returns once the window has handled it.
    testing_support::RunXdotool("key alt+i");
    EXPECT_TRUE(boxes.empty()) << "an empty data folder is left alone";
    EXPECT_FALSE(fs::exists(backups));
    std::ofstream(data / "exam_1001.zip") << "package";
    testing_support::RunXdotool("key alt+i");
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(boxes, std::vector<std::string>{"已成功执行资源初始化操作！"});
  });
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_TRUE(fs::is_empty(data));
  ASSERT_TRUE(fs::is_directory(backups));
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(backups)) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFile(kept[0] / "exam_1001.zip"), "package");
}

// The exit-password dialog that a close request opens over the login window.
QWidget* FindExitDialog() { return FindShownWindow("ZCloseDlg"); }

// A student who clicks the close button by mistake and cancels the
// exit-password dialog types on where he was: the keyboard is back
// in the number edit, not on the close button that the click focused.
TEST_F(ZLoginDlgTest, TheDismissedExitDialogGivesTheNumberEditItsKeyboardBack) {
  QTimer dismiss;  // Cancel once the dialog shows
  QObject::connect(&dismiss, &QTimer::timeout, [&] {
    QWidget* dialog = FindExitDialog();
    if (dialog == nullptr) return;
    dismiss.stop();
    ClickAt(dialog, 262, 225);  // Cancel, in the right half of the 350 x 250 dialog's button row
  });
  RunLogin([&](ProbedLogin& login) {
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == login.Widget(); }));
    RunShell("xdotool type --delay 20 2023");
    ASSERT_TRUE(ProcessEventsUntil([&] { return login.TextOf(kNumberEdit) == "2023"; }));
    dismiss.start(100);
    login.Click(u"btnClose");  // returns once the dialog has been dismissed
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dismiss.isActive() && FindExitDialog() == nullptr; }, 20000))
        << "the exit-password dialog did not come and go";
    RunShell("xdotool type --delay 20 0101");
    EXPECT_TRUE(ProcessEventsUntil([&] { return login.TextOf(kNumberEdit) == "20230101"; }))
        << "the digits went elsewhere: \"" << login.TextOf(kNumberEdit) << "\"";
  });
}

// Types the password into the shown exit-password dialog and presses
// Return; returns once the keys have been handled.
void TypeIntoExitDialog(QWidget* dialog, const std::string& password) {
  RunShell("xdotool mousemove 0 0");
  ClickAt(dialog, 240, 80);  // the password edit of the 350 x 250 dialog
  RunShell("xdotool key ctrl+a BackSpace");
  RunShell("xdotool type --delay 20 '" + password + "'");
  RunShell("xdotool key Return getmouselocation");  // a question last: the keys are made once it is answered
  WaitUntilInputHandled();
}

TEST_F(ZLoginDlgTest, TheCloseButtonLeavesOnlyWithTheExitPassword) {
  QTimer answer;  // answers once the dialog shows
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* dialog = FindExitDialog();
    if (dialog == nullptr) return;
    answer.stop();
    TypeIntoExitDialog(dialog, "wrong");
    EXPECT_TRUE(WaitForBoxes(1)) << "a wrong password was not refused";
    EXPECT_EQ(boxes, std::vector<std::string>{"请输入正确的退出密码！"});
    if (FindExitDialog() != dialog) {
      ADD_FAILURE() << "the exit-password dialog went with a wrong password";
      return;
    }
    TypeIntoExitDialog(dialog, "tulo");
  });
  UINT result = RunLogin(
      [&](ProbedLogin& login) {
        answer.start(50);
        RECT rc = login.Find(u"btnClose")->GetPos();
        EXPECT_EQ(rc.right, login.Widget()->width() - 1) << "the close button sits in the top right corner";
        login.Click(u"btnClose");  // returns when the exit-password dialog has closed
      },
      false);
  EXPECT_EQ(result, static_cast<UINT>(-1));
}

}  // namespace
