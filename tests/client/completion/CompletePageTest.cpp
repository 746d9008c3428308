#include <gtest/gtest.h>

#include <QWidget>

#include <fstream>
#include <string>

#include "client/common/ClientMessages.h"
#include "client/common/ExitState.h"
#include "client/completion/CompletePage.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/session/ZUser.h"
#include "dui/UIlib.h"
#include "foundation/dialogs/ZBaseDialog.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"

using testing_support::GrabScreenOf;
using testing_support::GuiTestApp;
using testing_support::InvigilatorSim;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::SaveArtifact;

namespace {

// A window whose whole content is the completion page, counting the close
// orders the page sends it.
class PageHost : public ZBaseDialog {
 public:
  CompletePage* page = nullptr;
  int examCloses = 0;
  int exitStateAtClose = -1;
  QWidget* Widget() { return WidgetFromHwnd(m_hWnd); }

 protected:
  const char16_t* GetWindowClassName() const override { return u"CompletePageHost"; }
  CControlUI* CreateRootControl() override {
    page = new CompletePage;
    return page;
  }
  void InitWindowSize() override {
    m_PaintManager.SetInitSize(1024, 700);
    for (int size : {12, 14, 16, 20, 30}) m_PaintManager.AddFont(u"微软雅黑", size, false, false, false);
  }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_EXAM_CLOSE) {
      ++examCloses;
      exitStateAtClose = GetExitState();
      return 0;
    }
    return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
  }
};

int CountOf(const std::string& haystack, const std::string& needle) {
  int count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// Points the client at the simulator, logged in as student 1001, no exit
// allowed yet.
void LogInAgainst(const InvigilatorSim& sim) {
  std::ofstream(text::Utf8FromUtf16(GetModuleDir().Str()) + "/ProxyConfigInfo.json", std::ios::trunc)
      << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << sim.PortText() << R"("})";
  ZProxyProtocol::DeleteInstance();
  sUserDetail user;
  user.userId = 1001;
  user.userIdText = u"1001";
  TheUser().SetLoggedInUser(user);
  SetExitState(kExitStateNone);
}

TEST(CompletePageTest, PollsEveryThreeSecondsUntilTheExamIsOverThenAllowsTheExitAndClosesOnce) {
  GuiTestApp();
  InvigilatorSim sim;
  LogInAgainst(sim);

  PageHost host;
  host.Create(nullptr, u"", 0x90CF0000, 0);
  ASSERT_NE(host.page, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::IsOnScreen(host.Widget()); }));
  SaveArtifact(GrabScreenOf(host.Widget()), "completion_page");

  // Longer than a poll's period: nothing is asked meanwhile.
  ProcessEventsFor(3500);
  EXPECT_EQ(CountOf(sim.RequestsJson(), "/proxy/user/examStatus"), 0) << "nothing is asked before Start";

  host.page->Start();
  ASSERT_TRUE(ProcessEventsUntil([&] { return CountOf(sim.RequestsJson(), "/proxy/user/examStatus") >= 2; }, 60000));
  EXPECT_EQ(host.examCloses, 0) << "an exam in progress keeps the page polling";
  EXPECT_TRUE(host.page->IsPolling());

  sim.SetExamStatus(203);
  ASSERT_TRUE(ProcessEventsUntil([&] { return host.examCloses > 0; }, 60000));
  EXPECT_EQ(host.exitStateAtClose, kExitStateAllowed) << "the exit is allowed before the window hears of it";
  EXPECT_FALSE(host.page->IsPolling());
  int asked = CountOf(sim.RequestsJson(), "/proxy/user/examStatus");
  // Longer than a poll's period: nothing is asked meanwhile.
  ProcessEventsFor(4000);
  EXPECT_EQ(host.examCloses, 1);
  EXPECT_EQ(CountOf(sim.RequestsJson(), "/proxy/user/examStatus"), asked) << "no poll after the end";
  const HWND hwnd = host.GetHWND();
  host.Close(0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !IsWindow(hwnd); }));
}

// The invigilator machine takes its time (a stalled status request): the
// window's thread never waits for it, so whatever the window has to do (a
// click on its close button, a posted message) happens meanwhile; the poll's
// answer comes when the machine gives it, and the next poll 3000 ms later.
TEST(CompletePageTest, TheWindowNeverWaitsForTheStatusPoll) {
  GuiTestApp();
  InvigilatorSim sim;
  LogInAgainst(sim);
  // A window that waited for the poll would answer only once the stall has
  // ended, when the exam's end has come. (A longer stall would outlast the
  // request's own time-out.)
  constexpr int kStallSeconds = 8;
  sim.SetFault(R"({"path":"/proxy/user/examStatus","mode":"stall","seconds":)" + std::to_string(kStallSeconds) +
               R"(,"count":1})");
  sim.SetExamStatus(203);

  PageHost host;
  host.Create(nullptr, u"", 0x90CF0000, 0);
  ASSERT_NE(host.page, nullptr);
  host.page->Start();
  const char* asked = R"("path": "/proxy/user/examStatus")";
  ASSERT_TRUE(ProcessEventsUntil([&] { return CountOf(sim.RequestsJson(), asked) == 1; }, 9000));
  // The stalled request runs now: the window's thread is free, and handles
  // what is posted to it before the stalled answer comes.
  EXPECT_TRUE(testing_support::WaitForPostedWork());
  EXPECT_EQ(host.examCloses, 0) << "the window answered only once the stalled poll was over";
  EXPECT_TRUE(host.page->IsPolling());
  // The machine answers after its stall: the exam is over.
  ASSERT_TRUE(ProcessEventsUntil([&] { return host.examCloses > 0; }, kStallSeconds * 2000));
  EXPECT_EQ(host.exitStateAtClose, kExitStateAllowed);
  EXPECT_EQ(CountOf(sim.RequestsJson(), asked), 1) << "one request, its own answer";
  const HWND hwnd = host.GetHWND();
  host.Close(0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !IsWindow(hwnd); }));
}

}  // namespace
