#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <memory>
#include <string>
#include <thread>

#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"

namespace {

using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;

// A toolkit window whose only control is the browser host control; the
// test lays it out by hand. Page messages that reach the window are counted.
class ZCefBrowerUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::StartBrowserEngine();
    m_window = new QWidget;
    m_window->resize(800, 600);
    m_hwnd = RegisterWindow(m_window, [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        m_pageMessages.emplace_back(static_cast<const char*>(data->lpData));
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    });
    m_window->show();
    m_manager = std::make_unique<CPaintManagerUI>();
    m_manager->Init(m_hwnd);
    m_control = new ZCefBrowerUI;
    m_manager->AttachDialog(m_control);
  }

  // The browser window inside the host window, if it exists.
  QWebEngineView* View() const {
    return m_window ? m_window->findChild<QWebEngineView*>() : nullptr;
  }

  QUrl WriteOwnPage(const std::string& name, const std::string& html) { return m_pages.WriteOwnPage(name, html); }

  testing_support::PageHost m_pages;  // only for its folder of own pages
  QPointer<QWidget> m_window;
  HWND m_hwnd = nullptr;
  std::unique_ptr<CPaintManagerUI> m_manager;  // owns m_control
  ZCefBrowerUI* m_control = nullptr;
  std::vector<std::string> m_pageMessages;
};

TEST_F(ZCefBrowerUITest, TheBrowserAppearsAtTheFirstLayoutAndAnEarlierLoadIsLost) {
  const QUrl page = WriteOwnPage("early.html", "<html><body><script>PostMessage(1, 'early');</script></body></html>");
  m_control->OpenURL(CString(page.toString().toStdU16String()));
  ProcessEventsFor(200);
  EXPECT_EQ(View(), nullptr);

  m_control->SetPos(RECT{10, 20, 410, 320});
  QWebEngineView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->geometry(), QRect(10, 20, 400, 300));
  ProcessEventsFor(500);
  EXPECT_TRUE(view->page()->url().isEmpty() || view->page()->url() == QUrl("about:blank"));
  EXPECT_TRUE(m_pageMessages.empty());

  // A second layout moves the same browser.
  m_control->SetPos(RECT{0, 0, 800, 600});
  EXPECT_EQ(View(), view);
  EXPECT_EQ(view->geometry(), QRect(0, 0, 800, 600));
}

TEST_F(ZCefBrowerUITest, LayoutWhileTheHostIsMinimisedLeavesTheBrowserWhereItWas) {
  m_control->SetPos(RECT{0, 0, 400, 300});
  ASSERT_NE(View(), nullptr);
  m_window->showMinimized();
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_window->isMinimized(); }));
  m_control->SetPos(RECT{50, 50, 650, 450});
  EXPECT_EQ(View()->geometry(), QRect(0, 0, 400, 300));

  m_window->showNormal();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !m_window->isMinimized(); }));
  m_control->SetPos(RECT{50, 50, 650, 450});
  EXPECT_EQ(View()->geometry(), QRect(50, 50, 600, 400));
}

TEST_F(ZCefBrowerUITest, HidingTheControlHidesTheBrowserAndShowingItShowsItAgain) {
  m_control->SetPos(RECT{0, 0, 400, 300});
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(View()->isVisible());
  m_control->SetVisible(false);
  EXPECT_FALSE(View()->isVisible());
  m_control->SetVisible(true);
  EXPECT_TRUE(View()->isVisible());
  m_control->SetInternVisible(false);
  EXPECT_FALSE(View()->isVisible());
  m_control->SetInternVisible(true);
  EXPECT_TRUE(View()->isVisible());
}

TEST_F(ZCefBrowerUITest, PageCallsRunWhileTheHostExistsAndNotAfterItIsGone) {
  m_control->SetPos(RECT{0, 0, 400, 300});
  m_control->OpenURL(CString(WriteOwnPage("echo.html", R"(<html><body><script>
    function cb(n, s) { PostMessage(n, s); }
    PostMessage(0, 'ready');
  </script></body></html>)").toString().toStdU16String()));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !m_pageMessages.empty(); }, 15000));

  CString result;
  std::thread worker([&] { result = m_control->CallJSFunc(u"cb", 5, u"from a worker", 0); });
  worker.join();
  EXPECT_TRUE(result.IsEmpty());
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pageMessages.size() == 2; }, 15000));
  EXPECT_EQ(m_pageMessages[1], R"({"MessageParam":" from a worker ","MessageType":5})");

  DestroyWindow(m_hwnd);
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_window.isNull(); }));
  EXPECT_TRUE(m_control->CallJSFunc(u"cb", 6, u"too late", 0).IsEmpty());
  ProcessEventsFor(300);
  EXPECT_EQ(m_pageMessages.size(), 2u);
}

TEST_F(ZCefBrowerUITest, SetFocusGivesThePageTheKeyboard) {
  m_control->SetPos(RECT{0, 0, 400, 300});
  ASSERT_NE(View(), nullptr);
  m_control->SetFocus();
  // The window's focus widget: the one that gets the keys once the window is
  // active (the test display has no window manager to activate it).
  ASSERT_TRUE(ProcessEventsUntil([&] {
    QWidget* focus = m_window->focusWidget();
    return focus && (focus == View() || View()->isAncestorOf(focus));
  }));
}

}  // namespace
