/*
 * Tests the browser facade inside a PageHost window. The first test checks that the web widget is
 * a child of the host that fills its client rectangle, and that a second BindWnd keeps both the
 * widget and its geometry. The second test checks that page messages arriving while a handler
 * waits behind a DispatchGate::Hold are delivered after that handler ends, in the order the page
 * sent them.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "browser/facade/ICefBrower.h"
#include "platform/window/DispatchGate.h"
#include "platform/window/QtWindow.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"

namespace {

using testing_support::PageHost;

TEST(BrowserFacadeTest, TheBrowserIsAChildOfTheHostAndASecondBindWndChangesNothing) {
  PageHost host;
  // GetWebWnd's handle maps back to a Qt widget; the host must already hold the browser here
  // because the PageHost constructor has bound it.
  QWidget* web = WidgetFromHwnd(host.Browser().GetWebWnd());
  ASSERT_NE(web, nullptr);
  EXPECT_FALSE(web->isWindow());
  EXPECT_EQ(web->parentWidget(), host.Window());
  EXPECT_EQ(web->geometry(), QRect(0, 0, PageHost::kWidth, PageHost::kHeight));

  // The second bind uses a different rectangle on purpose, so an unchanged geometry afterwards
  // shows that the bind was ignored rather than repeated.
  host.Browser().BindWnd(host.Hwnd(), RECT{10, 10, 100, 100});
  EXPECT_EQ(WidgetFromHwnd(host.Browser().GetWebWnd()), web);
  EXPECT_EQ(web->geometry(), QRect(0, 0, PageHost::kWidth, PageHost::kHeight));
}

TEST(BrowserFacadeTest, PageMessagesArrivingWhileTheHostWaitsForATaskComeAfterTheWaitInOrder) {
  PageHost host;
  std::vector<std::string> events;
  // The handler records a begin and an end for each message, so any message delivered inside
  // another handler's wait would appear between that handler's begin and end.
  host.OnCopyData([&events](const testing_support::CopyData& message) {
    events.push_back("begin " + message.Text());
    if (events.size() == 1) {
      // The host waits for a task: the event loop turns, our handlers do not.
      DispatchGate::Hold hold;
      // The page sends the second and third messages 200 ms after the first, well inside this 800
      // ms wait, so they are already pending while the hold is in force.
      testing_support::ProcessEventsFor(800);
    }
    events.push_back("end");
  });
  ASSERT_TRUE(host.Load(host.WriteOwnPage("wait.html", R"(<html><body><script>
    PostMessage(1, "first");
    setTimeout(function () { PostMessage(2, "second"); PostMessage(3, "third"); }, 200);
  </script></body></html>)")));
  ASSERT_TRUE(host.WaitForText("third"));
  // Each begin is followed by its own end, which shows that no handler ran inside another's wait
  // and that the order sent was kept.
  EXPECT_EQ(events, (std::vector<std::string>{"begin {\"MessageParam\":\"first\",\"MessageType\":1}", "end",
                                              "begin {\"MessageParam\":\"second\",\"MessageType\":2}", "end",
                                              "begin {\"MessageParam\":\"third\",\"MessageType\":3}", "end"}));
}

}  // namespace
