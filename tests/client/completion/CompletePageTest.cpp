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

TEST(CompletePageTest, PollsEveryThreeSecondsUntilTheExamIsOverThenAllowsTheExitAndClosesOnce) {
  GuiTestApp();
  InvigilatorSim sim;
  std::ofstream(text::Utf8FromUtf16(GetModuleDir().Str()) + "/ProxyConfigInfo.json", std::ios::trunc)
      << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << sim.PortText() << R"("})";
  ZProxyProtocol::DeleteInstance();
  sUserDetail user;
  user.userId = 1001;
  user.userIdText = u"1001";
  TheUser().SetLoggedInUser(user);
  SetExitState(kExitStateNone);

  PageHost host;
  host.Create(nullptr, u"", 0x90CF0000, 0);
  ASSERT_NE(host.page, nullptr);
  ProcessEventsFor(300);
  SaveArtifact(GrabScreenOf(host.Widget()), "completion_page");

  ProcessEventsFor(3500);
  EXPECT_EQ(CountOf(sim.RequestsJson(), "/proxy/user/examStatus"), 0) << "nothing is asked before Start";

  host.page->Start();
  ASSERT_TRUE(ProcessEventsUntil([&] { return CountOf(sim.RequestsJson(), "/proxy/user/examStatus") >= 2; }, 9000));
  EXPECT_EQ(host.examCloses, 0) << "an exam in progress keeps the page polling";
  EXPECT_TRUE(host.page->IsPolling());

  sim.SetExamStatus(203);
  ASSERT_TRUE(ProcessEventsUntil([&] { return host.examCloses > 0; }, 6000));
  EXPECT_EQ(host.exitStateAtClose, kExitStateAllowed) << "the exit is allowed before the window hears of it";
  EXPECT_FALSE(host.page->IsPolling());
  int asked = CountOf(sim.RequestsJson(), "/proxy/user/examStatus");
  ProcessEventsFor(4000);
  EXPECT_EQ(host.examCloses, 1);
  EXPECT_EQ(CountOf(sim.RequestsJson(), "/proxy/user/examStatus"), asked) << "no poll after the end";
  host.Close(0);
  ProcessEventsFor(100);
}

}  // namespace
