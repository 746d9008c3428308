#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browser/client/BrowserSlot.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"

namespace {

using testing_support::GrabScreenArea;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::ScreenPixelAt;

// How long a page may take to load and show. The limit only ends a test whose
// page never comes: the browser engine starts its processes on the first
// load, and a sanitized build on a busy machine takes many times longer than
// a quiet one.
constexpr int kPageLimitMs = 60000;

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

  // The browser's view, if it exists.
  QWebEngineView* View() const { return testing_support::BrowserViewIn(m_window); }
  // Where the browser is placed inside the host window.
  QWidget* Place() const { return m_window ? m_window->findChild<client::BrowserSlot*>() : nullptr; }

  QUrl WriteOwnPage(const std::string& name, const std::string& html) { return m_pages.WriteOwnPage(name, html); }

  testing_support::PageHost m_pages;  // only for its folder of own pages
  QPointer<QWidget> m_window;
  HWND m_hwnd = nullptr;
  std::unique_ptr<CPaintManagerUI> m_manager;  // owns m_control
  ZCefBrowerUI* m_control = nullptr;
  std::vector<std::string> m_pageMessages;
};

TEST_F(ZCefBrowerUITest, TheBrowserAppearsAtTheFirstLayoutAfterTheDeferredModeAndMovesWithTheNext) {
  // The place of a page to come: no browser however much room it has.
  m_control->SetDeferred(true);
  m_control->SetPos(RECT{10, 20, 410, 320});
  EXPECT_EQ(View(), nullptr);

  m_control->SetDeferred(false);
  m_control->SetPos(RECT{10, 20, 410, 320});
  QWebEngineView* view = View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Place()->geometry(), QRect(10, 20, 400, 300));
  EXPECT_TRUE(Place()->isVisible());

  m_control->SetPos(RECT{0, 0, 800, 600});
  EXPECT_EQ(View(), view);
  EXPECT_EQ(Place()->geometry(), QRect(0, 0, 800, 600));
}

// The host window is shown before the browser joins it: it keeps its
// native window (a new one would blink and lose what happens meanwhile).
TEST_F(ZCefBrowerUITest, TheShownHostKeepsItsNativeWindowWhenTheBrowserJoins) {
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_window->isVisible(); }));
  const WId before = m_window->winId();
  m_control->SetPos(RECT{0, 0, 400, 300});
  m_control->OpenURL(CString(WriteOwnPage("join.html", "<html><body>page</body></html>").toString().toStdU16String()));
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return View() && View()->page()->url().fileName() == "join.html"; }, kPageLimitMs));
  ProcessEventsFor(300);
  EXPECT_EQ(m_window->winId(), before);
}

TEST_F(ZCefBrowerUITest, ALoadInTheDeferredModeMakesTheBrowserOffTheScreenAndThePageRuns) {
  m_control->SetDeferred(true);
  m_control->SetPos(RECT{10, 20, 410, 21});
  const QUrl page = WriteOwnPage("early.html", "<html><body><script>PostMessage(1, 'early');</script></body></html>");
  m_control->OpenURL(CString(page.toString().toStdU16String()));
  ASSERT_NE(View(), nullptr);
  EXPECT_FALSE(Place()->isVisible());
  EXPECT_FALSE(View()->window()->isVisible());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !m_pageMessages.empty(); }, kPageLimitMs));
  EXPECT_EQ(m_pageMessages[0], R"({"MessageParam":"early","MessageType":1})");
}

TEST_F(ZCefBrowerUITest, LayoutWhileTheHostIsMinimisedLeavesTheBrowserWhereItWas) {
  m_control->SetPos(RECT{0, 0, 400, 300});
  ASSERT_NE(View(), nullptr);
  m_window->showMinimized();
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_window->isMinimized(); }));
  m_control->SetPos(RECT{50, 50, 650, 450});
  EXPECT_EQ(Place()->geometry(), QRect(0, 0, 400, 300));

  m_window->showNormal();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !m_window->isMinimized(); }));
  m_control->SetPos(RECT{50, 50, 650, 450});
  EXPECT_EQ(Place()->geometry(), QRect(50, 50, 600, 400));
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

// What the screen shows: the browser's page in its own window embedded in
// the host, also once it was hidden and shown again.
TEST_F(ZCefBrowerUITest, ThePageShowsInItsPlaceOnTheScreenAlsoAfterAHide) {
  m_control->SetPos(RECT{100, 50, 500, 350});
  m_control->OpenURL(CString(WriteOwnPage("blue.html", "<html><body style='margin:0;background:#3366cc'></body></html>")
                                 .toString()
                                 .toStdU16String()));
  const QRect place(m_window->mapToGlobal(QPoint(100, 50)), QSize(400, 300));
  // The page's colour at the middle and at both far corners of its place.
  const auto pageShows = [&] {
    for (const QPoint& point : {place.center(), place.topLeft() + QPoint(2, 2), place.bottomRight() - QPoint(2, 2)}) {
      if (ScreenPixelAt(point) != qRgb(0x33, 0x66, 0xcc)) return false;
    }
    return true;
  };
  ASSERT_TRUE(ProcessEventsUntil(pageShows, kPageLimitMs));
  m_control->SetVisible(false);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !pageShows(); }));
  m_control->SetVisible(true);
  EXPECT_TRUE(ProcessEventsUntil(pageShows, kPageLimitMs));
}

// A browser made in the deferred mode while its place is one pixel high (as
// the exam pages' browser is made during the device test) shows nothing of
// its window: no line anywhere on the host. Out of that mode and given its
// place, its page shows there.
TEST_F(ZCefBrowerUITest, ADeferredBrowserShowsNothingUntilItHasItsPlace) {
  const QRgb host = qRgb(0x51, 0xCC, 0x8C);
  QPalette palette = m_window->palette();
  palette.setColor(QPalette::Window, QColor(host));
  m_window->setPalette(palette);
  m_window->setAutoFillBackground(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_window->isVisible(); }));
  m_control->SetDeferred(true);
  m_control->SetPos(RECT{10, 20, 410, 21});
  m_control->MakeBrowser();
  m_control->OpenURL(CString(WriteOwnPage("flat.html", "<html><body style='margin:0;background:#3366cc'></body></html>")
                                 .toString()
                                 .toStdU16String()));
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return View() && View()->page()->url().fileName() == "flat.html"; }, kPageLimitMs));
  // The view's own window is not even mapped (inside a window that is not).
  EXPECT_FALSE(View()->window()->isVisible()) << "the browser's window is mapped before it has its place";
  // Rows of the host that are not its own colour: where a window of the
  // browser would stand.
  const auto foreignRows = [&] {
    const QImage top = GrabScreenArea(QRect(m_window->mapToGlobal(QPoint(0, 0)), QSize(m_window->width(), 22)));
    std::string rows;
    for (int y : {0, 1, 20, 21}) {
      for (int x = 0; x < top.width(); ++x) {
        if (top.pixel(x, y) != host) {
          rows += " " + std::to_string(y) + " (from x " + std::to_string(x) + ")";
          break;
        }
      }
    }
    return rows;
  };
  std::string seen;
  ProcessEventsUntil([&] { return !(seen = foreignRows()).empty(); }, 1500);
  EXPECT_EQ(seen, "") << "the browser's window shows on the host's rows";

  m_control->SetDeferred(false);
  m_control->SetPos(RECT{10, 20, 410, 320});
  const QRect place(m_window->mapToGlobal(QPoint(10, 20)), QSize(400, 300));
  EXPECT_TRUE(ProcessEventsUntil(
      [&] {
        return ScreenPixelAt(place.center()) == qRgb(0x33, 0x66, 0xcc) &&
               ScreenPixelAt(place.topLeft() + QPoint(2, 2)) == qRgb(0x33, 0x66, 0xcc);
      },
      kPageLimitMs))
      << "the page does not show once it has room";
}

TEST_F(ZCefBrowerUITest, PageCallsRunWhileTheHostExistsAndNotAfterItIsGone) {
  m_control->SetPos(RECT{0, 0, 400, 300});
  m_control->OpenURL(CString(WriteOwnPage("echo.html", R"(<html><body><script>
    function cb(n, s) { PostMessage(n, s); }
    PostMessage(0, 'ready');
  </script></body></html>)")
                                 .toString()
                                 .toStdU16String()));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !m_pageMessages.empty(); }, kPageLimitMs));

  CString result;
  std::thread worker([&] { result = m_control->CallJSFunc(u"cb", 5, u"from a worker", 0); });
  worker.join();
  EXPECT_TRUE(result.IsEmpty());
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pageMessages.size() == 2; }, kPageLimitMs));
  EXPECT_EQ(m_pageMessages[1], R"({"MessageParam":" from a worker ","MessageType":5})");

  DestroyWindow(m_hwnd);
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_window.isNull(); }));
  EXPECT_TRUE(m_control->CallJSFunc(u"cb", 6, u"too late", 0).IsEmpty());
  ProcessEventsFor(300);
  EXPECT_EQ(m_pageMessages.size(), 2u);
}

// As a click into any control of the host window gives that control the
// keys, a click into the page gives them to the page.
TEST_F(ZCefBrowerUITest, AClickIntoThePageGivesItTheKeyboard) {
  auto* other = new QLineEdit(m_window);
  other->setGeometry(0, 0, 100, 30);
  other->show();
  m_control->SetPos(RECT{100, 50, 500, 350});
  m_control->OpenURL(CString(WriteOwnPage("plain.html", "<html><body>page</body></html>").toString().toStdU16String()));
  ASSERT_NE(View(), nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return View()->page()->url().fileName() == "plain.html"; }, kPageLimitMs));
  testing_support::ClickAt(other, 10, 10);
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_window->focusWidget() == other; }));
  testing_support::ClickAt(m_window, 300, 200);
  EXPECT_TRUE(ProcessEventsUntil([&] { return testing_support::PageHasFocus(m_window); }));
}

TEST_F(ZCefBrowerUITest, SetFocusGivesThePageTheKeyboard) {
  m_control->SetPos(RECT{0, 0, 400, 300});
  ASSERT_NE(View(), nullptr);
  m_control->SetFocus();
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::PageHasFocus(m_window); }));
}

}  // namespace
