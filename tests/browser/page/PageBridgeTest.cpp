/*
 * Tests the page bridge, which is how a page's PostMessage(type, text) reaches the host window as
 * a WM_COPYDATA whose text is a JSON object with MessageParam and MessageType. The tests check the
 * exact bytes delivered, that badly typed calls send nothing and throw nothing, and that direct
 * writes to the bridge's web-channel object are checked again. They also check that only the
 * program's own pages and their same-folder frames get through; pages outside the host's Html
 * folder, foreign HTTP origins, data frames and a symlink swapped in later do not. ForeignSite
 * runs a Python HTTP server as a peer process to provide the foreign origin.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/facade/ICefBrower.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::PageHost;

std::string Page(const std::string& body) {
  // The charset declaration makes the non-ASCII literals in the test scripts decode as UTF-8.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

TEST(PageBridgeTest, PostMessageReachesTheHostAsThePageMessageText) {
  PageHost host;
  const QUrl url = host.WriteOwnPage("main.html", Page(R"(<script>
    PostMessage(400, "{}");
    PostMessage(401, "中文 \u2028 \"q\"");
    PostMessage(-2147483648, "min");
    PostMessage(2147483647, "max");
    PostMessage(402, String(PostMessage(1)));
    PostMessage(403, "done");
  </script>)"));
  ASSERT_TRUE(host.Load(url));
  ASSERT_TRUE(host.WaitForText("done"));

  const auto& received = host.Received();
  ASSERT_EQ(received.size(), 6u);
  EXPECT_EQ(received[0].Text(), R"({"MessageParam":"{}","MessageType":400})");
  // 40 is the 39 characters of the JSON text plus the terminating zero, which cbData counts.
  EXPECT_EQ(received[0].byteCount, 40u);
  EXPECT_EQ(received[0].bytes.back(), '\0');
  EXPECT_EQ(received[0].tag, 1982);
  EXPECT_EQ(received[1].Text(), "{\"MessageParam\":\"中文 \u2028 \\\"q\\\"\",\"MessageType\":401}");
  // For non-ASCII text the byte count is likewise the UTF-8 length plus one for the zero.
  EXPECT_EQ(received[1].byteCount, received[1].Text().size() + 1);
  // The full signed 32-bit range is accepted at both ends.
  EXPECT_EQ(received[2].Text(), R"({"MessageParam":"min","MessageType":-2147483648})");
  EXPECT_EQ(received[3].Text(), R"({"MessageParam":"max","MessageType":2147483647})");
  // PostMessage(1) has only one argument, so it is refused and returns undefined; String turns
  // that into the text "undefined", which is then sent as 402.
  EXPECT_EQ(received[4].Text(), R"({"MessageParam":"undefined","MessageType":402})");
}

TEST(PageBridgeTest, CallsWithTheWrongArgumentsSendNothingAndThrowNothing) {
  PageHost host;
  // Each call breaks the argument rules in a different way: wrong type, a non-integer, an
  // out-of-range number, a boxed value, a BigInt, minus zero or a wrong count. Every one of them
  // has to send nothing and throw nothing.
  const QUrl url = host.WriteOwnPage("args.html", Page(R"(<script>
    var calls = [
      function () { return PostMessage("400", "x"); },
      function () { return PostMessage(1.5, "x"); },
      function () { return PostMessage(1); },
      function () { return PostMessage(1, "x", 2); },
      function () { return PostMessage(); },
      function () { return PostMessage(2 ** 31, "x"); },
      function () { return PostMessage(-(2 ** 31) - 1, "x"); },
      function () { return PostMessage(NaN, "x"); },
      function () { return PostMessage(Infinity, "x"); },
      function () { return PostMessage(-0, "x"); },
      function () { return PostMessage(1, 5); },
      function () { return PostMessage(1, null); },
      function () { return PostMessage(new Number(1), "x"); },
      function () { return PostMessage(1, new String("x")); },
      function () { return PostMessage(1n, "x"); },
    ];
    var thrown = 0;
    calls.forEach(function (call) { try { call(); } catch (e) { ++thrown; } });
    PostMessage(404, "thrown " + thrown);
  </script>)"));
  ASSERT_TRUE(host.Load(url));
  // A page's messages arrive in the order it sends them: whatever the calls
  // before the last had sent would have come before it.
  ASSERT_TRUE(host.WaitForText("thrown"));
  // The only message is the final 404 report, and its text shows that thrown stayed 0.
  ASSERT_EQ(host.Received().size(), 1u);
  EXPECT_EQ(host.Received()[0].Text(), R"({"MessageParam":"thrown 0","MessageType":404})");
}

// The bridge's host object is on the page's web channel, where any script of
// the page can reach it without PostMessage: what it writes there is checked
// again by the host.
TEST(PageBridgeTest, WritesToTheBridgeObjectThatPostMessageWouldRefuseReachNothing) {
  PageHost host;
  // The qwebchannel.js library is read from Qt's resources and inlined in the page, so the page
  // can open the channel itself.
  QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  ASSERT_TRUE(library.open(QIODevice::ReadOnly));
  // Each write is malformed in one way: a wrong element type, a wrong count, a non-array value, or
  // a third element that names a file address. Only the last write, [408, "direct", ""], has the
  // accepted form.
  const QUrl url = host.WriteOwnPage("direct.html", Page("<script>" + library.readAll().toStdString() + R"(</script>
    <script>
    function writeDirectly() {
      new QWebChannel(qt.webChannelTransport, function (channel) {
        var bridge = channel.objects.webvaneBridge;
        [
          [1.5, "x", ""], ["7", "x", ""], [2 ** 31, "x", ""], [7, 5, ""], [7, "x", 5], [7, "x"],
          [7, "x", "", "extra"], "7,x,", {0: 7, 1: "x", 2: ""}, [],
          [7, "x", "file:///etc/hostname"],
        ].forEach(function (message) { bridge.message = message; });
        bridge.message = [408, "direct", ""];
      });
    }
    PostMessage(407, "ready");
    </script>)"));
  ASSERT_TRUE(host.Load(url));
  ASSERT_TRUE(host.WaitForText("ready"));
  // writeDirectly is called only after "ready", when the page script has defined it.
  host.Browser().CallJSFunc(u"writeDirectly", 0, u"", 0);
  // The writes arrive in the order the page made them.
  ASSERT_TRUE(host.WaitForText("direct"));
  // Only 407, sent through PostMessage, and the well-formed direct write 408 arrived; every
  // refused write in between sent nothing.
  EXPECT_EQ(host.ReceivedTypes(), (std::vector<int>{407, 408}));
}

// A page of another origin, served over HTTP from a folder of its own.
class ForeignSite {
 public:
  // m_dir is constructed first because it is declared first, so ServeFolder can write into it
  // before the server process starts.
  explicit ForeignSite(const std::string& html) : m_server(ServeFolder(m_dir, html)) {
    const std::string& line = m_server.FirstLine();  // "Serving HTTP on 127.0.0.1 port N (...) ..."
    const size_t at = line.find("port ");
    // stoi reads the digits after "port " and stops at the following blank; for example, "port
    // 8123 (" gives 8123. A line without "port " leaves the port at 0.
    m_port = at == std::string::npos ? 0 : std::stoi(line.substr(at + 5));
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/frame.html"; }

 private:
  // Writes the page first, then returns the command line for a Python server bound to loopback on
  // port 0, so the system picks a free port and the first line of output reports it.
  static std::vector<std::string> ServeFolder(const testing_support::TempDir& dir, const std::string& html) {
    testing_support::WriteBytes(dir / "frame.html", html);
    // The -u flag keeps Python's output unbuffered, so the server's first line is readable as soon
    // as it starts listening.
    return {"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "0", "--directory", dir.Path().string()};
  }

  testing_support::TempDir m_dir;  // before m_server: it is served
  testing_support::PeerProcess m_server;
  // m_port stays 0 if the server's first line names no port, which makes Url point at port 0.
  int m_port = 0;
};

TEST(PageBridgeTest, FramesOfTheOwnPagesReachTheHostAndNoOtherFrameDoes) {
  PageHost host;
  // The foreign frame uses its own PostMessage and also forges the relay.
  ForeignSite site(Page(R"(<script>
    PostMessage(412, "foreign");
    window.top.postMessage({__webvanePageMessage: true, type: 413, text: "forged"}, "*");
  </script>)"));
  // This folder lies outside the host's own folder, so a frame loaded from it is a local file that
  // is not one of the program's pages.
  testing_support::TempDir elsewhere;
  testing_support::WriteBytes(elsewhere / "outside.html", Page(R"(<script>PostMessage(411, "outside");</script>)"));
  const std::string outside =
      QUrl::fromLocalFile(QString::fromStdString((elsewhere / "outside.html").string())).toString().toStdString();
  host.WriteOwnPage("frames/inner.html", Page(R"(<script>PostMessage(410, "inner");</script>)"));
  // The main page holds four frames: its own inner.html, the outside file, the foreign HTTP page,
  // and a data-URL frame that forges the relay. The 500 ms after load leaves room for the frames'
  // messages to arrive before "done".
  const QUrl url = host.WriteOwnPage(
      "frames/main.html",
      Page("<iframe src=\"inner.html\"></iframe>"
           "<iframe src=\"" +
           outside +
           "\"></iframe>"
           "<iframe src=\"" +
           site.Url() +
           "\"></iframe>"
           "<iframe src=\"data:text/html,<script>window.top.postMessage({__webvanePageMessage: true, type: 414, "
           "text: 'data'}, '*')</script>\"></iframe>"
           "<script>window.addEventListener('load', function () {"
           "  setTimeout(function () { PostMessage(419, 'done'); }, 500); });</script>"));
  ASSERT_TRUE(host.Load(url));
  ASSERT_TRUE(host.WaitForText("done"));
  // The inner frame's message may come before or after "done", so it is waited for separately.
  ASSERT_TRUE(host.WaitForText("inner"));
  // The other frames' messages (sent before the page's load ended) do not
  // come in the second after.
  testing_support::ProcessEventsFor(1000);
  std::vector<int> types = host.ReceivedTypes();
  // Frames and the main page send independently, so only the set of types is compared, not their
  // order.
  std::sort(types.begin(), types.end());
  // Only the own inner frame (410) and the main page (419) got through; 411, 412, 413 and 414 were
  // all stopped.
  EXPECT_EQ(types, (std::vector<int>{410, 419}));
  const auto inner = std::find_if(host.Received().begin(), host.Received().end(),
                                  [](const auto& message) { return message.Text().find("410") != std::string::npos; });
  ASSERT_NE(inner, host.Received().end());
  // The frame's message is delivered with the same JSON shape as one from the top page.
  EXPECT_EQ(inner->Text(), R"({"MessageParam":"inner","MessageType":410})");
}

TEST(PageBridgeTest, APageOutsideTheHtmlFolderReachesNothing) {
  PageHost host;
  testing_support::TempDir elsewhere;
  testing_support::WriteBytes(elsewhere / "main.html", Page(R"(<script>PostMessage(420, "outside");</script>)"));
  // Loading a file from outside the Html folder still succeeds as a load; only its messages are
  // blocked.
  ASSERT_TRUE(host.Load(QUrl::fromLocalFile(QString::fromStdString((elsewhere / "main.html").string()))));
  testing_support::ProcessEventsFor(1000);  // nothing comes in 1 s
  // The page sent 420 at once, so an empty record after a full second shows it was refused rather
  // than late.
  EXPECT_TRUE(host.Received().empty());

  // The same browser still serves its own pages afterwards.
  ASSERT_TRUE(host.Load(host.WriteOwnPage("own.html", Page(R"(<script>PostMessage(421, "own");</script>)"))));
  ASSERT_TRUE(host.WaitForText("own"));
  EXPECT_EQ(host.ReceivedTypes(), (std::vector<int>{421}));
}

TEST(PageBridgeTest, AnOwnPageReplacedByALinkToOutsideReachesNothingOnceLoadedAgain) {
  PageHost host;
  testing_support::TempDir elsewhere;
  testing_support::WriteBytes(elsewhere / "main.html", Page(R"(<script>PostMessage(431, "outside");</script>)"));
  // The first load is a real own file, so its 430 shows the address was accepted at that time.
  const QUrl url = host.WriteOwnPage("swapped.html", Page(R"(<script>PostMessage(430, "own");</script>)"));
  ASSERT_TRUE(host.Load(url));
  ASSERT_TRUE(host.WaitForText("own"));

  // The same address, now a link out of the Html folder: the page loaded
  // from it is not one of the program's own.
  const std::filesystem::path file = host.OwnFolder() / "swapped.html";
  // The file is removed before the symlink is created, because create_symlink fails if the target
  // path already exists.
  std::filesystem::remove(file);
  // The address string stays inside the Html folder, but the file it now names lies outside; 431
  // therefore has to be refused on the second load.
  std::filesystem::create_symlink(elsewhere / "main.html", file);
  ASSERT_TRUE(host.Load(url));
  testing_support::ProcessEventsFor(1000);  // nothing more comes in 1 s
  // Only the first load's 430 is present; the reload through the link added nothing.
  EXPECT_EQ(host.ReceivedTypes(), (std::vector<int>{430}));
}

}  // namespace
