/*
 * Tests the popup windows a page opens with window.open. The first test checks that a popup
 * showing an own page passes documents and web addresses sent as type 14 to xdg-open, opens no
 * programs, and sends nothing to the main host; it also checks the window's size and Motif hints
 * through xprop and xwininfo. The second test checks that a popup showing a foreign page opens
 * nothing. The third test checks that a right click reaches the page but shows no context menu.
 * StubOpener puts a recording xdg-open first on PATH, and FindPopup finds the visible popup among
 * the top-level widgets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "browser/client/PopupWindow.h"
#include "browser/client/WebPage.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::PageHost;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;

client::PopupWindow* FindPopup() {
  // The first visible PopupWindow is returned; a popup that is hidden, for example one left over
  // from an earlier test, is skipped.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* popup = qobject_cast<client::PopupWindow*>(widget); popup && popup->isVisible()) return popup;
  }
  return nullptr;
}

// The numbers of an X property such as _MOTIF_WM_HINTS, as xprop prints them.
std::vector<unsigned long> XPropertyNumbers(unsigned long window, const std::string& property) {
  const std::string out = RunShell("xprop -id " + std::to_string(window) + " " + property);
  std::vector<unsigned long> numbers;
  // Output without an '=' means the property is absent, and an empty list is returned.
  const size_t equals = out.find('=');
  if (equals == std::string::npos) return numbers;
  std::string rest = out.substr(equals + 1);
  for (size_t at = 0; at < rest.size();) {
    size_t end = rest.find(',', at);
    if (end == std::string::npos) end = rest.size();
    // stoul with base 0 skips the leading blank and accepts hexadecimal; for example, "= 0x3,
    // 0x2c" gives {3, 44}.
    numbers.push_back(std::stoul(rest.substr(at, end - at), nullptr, 0));
    at = end + 1;
  }
  return numbers;
}

// Puts a stub xdg-open first on PATH that records its arguments.
class StubOpener {
 public:
  // The old PATH is kept, with an unset PATH stored as empty, so the destructor can restore it.
  StubOpener() : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "") {
    // The stub appends each argument on its own line to opened.txt, so the test can read back
    // every address it was given.
    testing_support::WriteBytes(m_dir / "xdg-open",
                                "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + (m_dir / "opened.txt").string() + "'\n");
    // owner_all makes the stub executable; without this it would not run when the browser looks it
    // up on PATH.
    std::filesystem::permissions(m_dir / "xdg-open", std::filesystem::perms::owner_all);
    // The stub's folder comes first on PATH, so it is found before any real xdg-open.
    setenv("PATH", (m_dir.Path().string() + ":" + m_oldPath).c_str(), 1);
  }
  ~StubOpener() { setenv("PATH", m_oldPath.c_str(), 1); }
  std::string Opened() const {
    // Returns an empty string until the stub has run at least once.
    return std::filesystem::exists(m_dir / "opened.txt") ? testing_support::ReadBytes(m_dir / "opened.txt") : "";
  }

 private:
  testing_support::TempDir m_dir;
  std::string m_oldPath;
};

TEST(PopupTest, APopupIsA1280By800WindowWithoutMaximiseThatOpensOnlyDocuments) {
  PageHost host;
  StubOpener opener;
  testing_support::TempDir files;
  // An executable script stands for a program that must not be opened.
  testing_support::WriteBytes(files / "tool.sh", "#!/bin/sh\n");
  std::filesystem::permissions(files / "tool.sh", std::filesystem::perms::owner_all);
  // A document with a non-ASCII name, which must reach the opener unchanged.
  testing_support::WriteBytes(files / "讲义.pdf", "%PDF-1.4\n");
  const std::string program = (files / "tool.sh").string();
  const std::string document = (files / "讲义.pdf").string();

  // The popup page sends the program, then a message of type 400, then a web address and then the
  // document. Only the last two are expected to reach the opener.
  host.WriteOwnPage("popup.html",
                    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>popup</title></head><body><script>"
                    "PostMessage(14, '" +
                        program +
                        "');"
                        "PostMessage(400, 'not for the main host');"
                        "PostMessage(14, 'http://127.0.0.1:9/page?a=1');"
                        "PostMessage(14, '" +
                        document +
                        "');"
                        "</script></body></html>");
  ASSERT_TRUE(host.Load(host.WriteOwnPage("opener.html",
                                          "<html><body><script>"
                                          "window.open('popup.html');</script></body></html>")));
  client::PopupWindow* popup = nullptr;
  // The popup appears asynchronously after window.open, so the test waits for it.
  ASSERT_TRUE(ProcessEventsUntil([&] { return (popup = FindPopup()) != nullptr; }));
  // The wait is on the two expected openings; the program's absence is checked after the extra
  // half second below.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    const std::string opened = opener.Opened();
    return opened.find(document) != std::string::npos &&
           opened.find("http://127.0.0.1:9/page?a=1") != std::string::npos;
  }));
  // The program, sent first, is not opened in the 0.5 s after the others.
  ProcessEventsFor(500);

  // Each one opens in an opener of its own, started in turn and running side
  // by side: which of them writes its line first is theirs to decide.
  std::vector<std::string> opened;
  std::istringstream lines(opener.Opened());
  for (std::string line; std::getline(lines, line);) opened.push_back(line);
  std::sort(opened.begin(), opened.end());
  // Exactly the document and the address were opened, and the program was not.
  EXPECT_EQ(opened, (std::vector<std::string>{document, "http://127.0.0.1:9/page?a=1"}));
  // The popup's 400 message did not reach the main host, which received nothing at all.
  EXPECT_TRUE(host.Received().empty());

  const unsigned long window = popup->winId();
  // xwininfo reports the window's size as the X server sees it.
  const std::string geometry = RunShell("xwininfo -id " + std::to_string(window));
  EXPECT_NE(geometry.find("Width: 1280"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Height: 800"), std::string::npos) << geometry;
  // _MOTIF_WM_HINTS: flags, functions, decorations.
  const std::vector<unsigned long> hints = XPropertyNumbers(window, "_MOTIF_WM_HINTS");
  // The test needs at least the flags, functions and decorations fields.
  ASSERT_GE(hints.size(), 3u);
  constexpr unsigned long kFunctionMinimize = 8, kFunctionMaximize = 16, kFunctionClose = 32;
  constexpr unsigned long kDecorationMaximize = 64;
  // The maximise function is absent while minimise and close remain.
  EXPECT_EQ(hints[1] & kFunctionMaximize, 0u);
  EXPECT_NE(hints[1] & kFunctionMinimize, 0u);
  EXPECT_NE(hints[1] & kFunctionClose, 0u);
  // The maximise button is also absent from the decorations.
  EXPECT_EQ(hints[2] & kDecorationMaximize, 0u);
  popup->close();
}

TEST(PopupTest, APopupShowingAPageFromElsewhereOpensNothing) {
  PageHost host;
  StubOpener opener;
  testing_support::TempDir elsewhere;
  testing_support::WriteBytes(elsewhere / "notes.txt", "words\n");
  const std::string document = (elsewhere / "notes.txt").string();
  // A foreign page that asks to open a local document and then sends a type 15 message.
  testing_support::WriteBytes(elsewhere / "foreign.html", "<html><body><script>PostMessage(14, '" + document +
                                                              "'); PostMessage(15, 'sent');</script></body></html>");
  const std::string foreign =
      QUrl::fromLocalFile(QString::fromStdString((elsewhere / "foreign.html").string())).toString().toStdString();
  ASSERT_TRUE(host.Load(
      host.WriteOwnPage("opener.html", "<html><body><script>window.open('" + foreign + "');</script></body></html>")));
  client::PopupWindow* popup = nullptr;
  ASSERT_TRUE(ProcessEventsUntil([&] { return (popup = FindPopup()) != nullptr; }));
  // The popup is checked to be showing the foreign address before its script is awaited.
  ASSERT_TRUE(ProcessEventsUntil([&] { return popup->Page()->url().toString().toStdString() == foreign; }));
  // Its script has run once the page has loaded; nothing is opened in the
  // 1.5 s after.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    // A fresh state is made for each poll; the appended ";" makes even an empty answer non-empty,
    // so an answer that has not come yet can be told apart from one that has.
    auto state = std::make_shared<QString>();
    popup->Page()->runJavaScript(QStringLiteral("document.readyState"),
                                 [state](const QVariant& value) { *state = value.toString() + QStringLiteral(";"); });
    // This inner wait turns the loop until runJavaScript's callback has filled in the state.
    ProcessEventsUntil([&] { return !state->isEmpty(); });
    // The outer wait repeats the query until the page reports that it has fully loaded.
    return *state == QStringLiteral("complete;");
  }));
  ProcessEventsFor(1500);
  // Nothing reached the opener, so the foreign page's request was ignored.
  EXPECT_EQ(opener.Opened(), "");
  popup->close();
}

TEST(PopupTest, RightClickShowsNoContextMenu) {
  PageHost host;
  ASSERT_TRUE(host.Load(host.WriteOwnPage("menu.html", R"(<html><body style="height:100%">
    <p>words to click on</p><script>
    document.addEventListener('contextmenu', function () { PostMessage(600, 'menu'); });
    PostMessage(599, 'ready');
  </script></body></html>)")));
  ASSERT_TRUE(host.WaitForText("ready"));
  // The host window's X id is used to aim xdotool at it.
  const std::string window = std::to_string(host.Window()->winId());
  // Other tests share the display: raise the window before each try.
  bool clicked = false;
  // Up to three tries, each with a four-second wait for the page's contextmenu message.
  for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
    // Raises the window, moves the pointer to 100,100 inside it and clicks button 3.
    RunShell("xdotool windowraise " + window + " mousemove --window " + window + " 100 100 click 3");
    // The page's 600 message shows the right click reached it, so the absence of a menu below is
    // not just a missed click.
    clicked = host.WaitForText("menu", 4000);
  }
  ASSERT_TRUE(clicked);
  ProcessEventsFor(500);  // no menu comes in 0.5 s
  // No popup widget is active after the half-second wait.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // No visible QMenu exists among the top-level widgets.
    EXPECT_FALSE(qobject_cast<QMenu*>(widget) && widget->isVisible());
  }
}

}  // namespace
