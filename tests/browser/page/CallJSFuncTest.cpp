/*
 * Tests ICefBrower::CallJSFunc against an echo page whose functions send back, as page messages,
 * the arguments they received. Echoes reads those messages back from the host's record and parses
 * them twice: once for the outer message and once for the JSON array carried in MessageParam. The
 * fixture loads the echo page and waits for its "ready" message before each test, so every call
 * reaches a page whose functions are already defined. The tests cover how text and raw JSON
 * arrive, call order across threads, refused callback names, and calls made before any window is
 * bound.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <thread>
#include <vector>

#include "browser/facade/ICefBrower.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"

namespace {

using testing_support::PageHost;

// The page answers every call of its functions with a page message that
// carries what the function received.
constexpr const char* kEchoPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
  function cb(n, s) { PostMessage(500, JSON.stringify([n, s])); }
  var app = {exam: {raw: function (n, o) { PostMessage(501, JSON.stringify([n, typeof o, o])); }}};
  function evil() { PostMessage(502, "evil ran"); }
  PostMessage(499, "ready");
</script></body></html>)";

// The MessageParam of every page message of `type`, parsed as JSON.
std::vector<QJsonArray> Echoes(const PageHost& host, int type) {
  std::vector<QJsonArray> echoes;
  // Received keeps every message in arrival order, so the echoes come back in the order the page
  // sent them.
  for (const auto& message : host.Received()) {
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(message.Text())).object();
    // Messages of other types, such as the 499 ready message, are skipped; a message that is not
    // valid JSON yields an empty object whose MessageType reads as 0.
    if (object.value("MessageType").toInt() != type) continue;
    // MessageParam is itself a JSON string, made by the page's JSON.stringify, so it needs a
    // second parse to become the array.
    echoes.push_back(QJsonDocument::fromJson(object.value("MessageParam").toString().toUtf8()).array());
  }
  return echoes;
}

// A host showing the echo page.
class CallJSFuncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Load(host.WriteOwnPage("echo.html", kEchoPage)));
    // Load returns once loading has finished, but the ready message proves the script has run and
    // defined cb and app.exam.raw.
    ASSERT_TRUE(host.WaitForText("ready"));
  }
  PageHost host;
};

TEST_F(CallJSFuncTest, TextsArriveWithOneBlankEachSideAndRawJsonAsAnObject) {
  const std::vector<std::u16string> texts = {
      u"it's", u"a\\b", u"a\r\nb", u"x\u2028y\u2029z", u"  padded  ", u"中文 \"引号\"", u"",
  };
  // From a worker thread, as the exam client's tasks call it; in call order.
  std::thread worker([&] {
    for (size_t i = 0; i < texts.size(); ++i) {
      // The last argument 0 passes the text as a string; each call's result is expected to be an
      // empty string, never null.
      const char16_t* result = host.Browser().CallJSFunc(u"cb", static_cast<int>(i), texts[i].c_str(), 0);
      EXPECT_TRUE(result != nullptr && result[0] == u'\0');
    }
    // The last argument 1 passes the text as raw JSON, so the page receives an object rather than
    // a string.
    host.Browser().CallJSFunc(u"app.exam.raw", -7, u"{\"a\":[1,\"中\"],\"b\":null}", 1);
  });
  // Joining only shows that the calls were handed off; the echoes arrive later, and waiting for
  // type 501 works because that call was the worker's last.
  worker.join();
  ASSERT_TRUE(host.WaitForText("MessageType\":501"));

  const std::vector<QJsonArray> echoes = Echoes(host, 500);
  // One echo per text, the empty string included, so no call was dropped.
  ASSERT_EQ(echoes.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(echoes[i].at(0).toInt(), static_cast<int>(i));
    // Each text arrives with one blank added on each side; for example, "it's" arrives as " it's
    // ".
    const std::u16string expected = u" " + texts[i] + u" ";
    EXPECT_EQ(echoes[i].at(1).toString().toStdU16String(), expected) << i;
  }
  const std::vector<QJsonArray> raw = Echoes(host, 501);
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].at(0).toInt(), -7);
  EXPECT_EQ(raw[0].at(1).toString(), "object");
  // Re-serialising the object compactly shows that the nested array, the non-ASCII text and the
  // null all survived.
  EXPECT_EQ(QJsonDocument(raw[0].at(2).toObject()).toJson(QJsonDocument::Compact),
            QByteArray(R"({"a":[1,"中"],"b":null})"));
}

TEST_F(CallJSFuncTest, ACallOnTheWindowThreadComesAfterTheCallsAWorkerMadeBeforeIt) {
  // The window thread runs its own calls at once, but not ahead of those a
  // worker handed it earlier and that wait for the next turn of its loop.
  std::thread worker([&] {
    // These three are handed to the window thread from the worker and queue there until its event
    // loop next turns.
    for (int i = 0; i < 3; ++i) host.Browser().CallJSFunc(u"cb", i, u"worker", 0);
  });
  worker.join();
  // This call is made on the window thread after the worker has joined, so the three queued calls
  // are already waiting when it is made.
  host.Browser().CallJSFunc(u"cb", 3, u"window", 0);
  host.Browser().CallJSFunc(u"cb", 4, u"window", 0);
  ASSERT_TRUE(host.WaitForText("[4,"));
  std::vector<int> order;
  for (const QJsonArray& echo : Echoes(host, 500)) order.push_back(echo.at(0).toInt());
  // The window-thread calls 3 and 4 come after all of the worker's calls rather than jumping ahead
  // of them.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(CallJSFuncTest, ACallbackNameCarryingScriptIsRefused) {
  const std::vector<std::u16string> refused = {
      u"evil();cb", u"cb(0,'x');evil", u"evil()//", u"(evil)", u"cb\nevil()", u"", u"window['evil']",
  };
  for (const auto& name : refused) {
    // Each refused name still returns an empty string, not null, so callers never have to check
    // the result for null.
    const char16_t* result = host.Browser().CallJSFunc(name.c_str(), 0, u"x", 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result[0], u'\0');
  }
  // A null name is refused in the same way; its result is not examined here.
  host.Browser().CallJSFunc(nullptr, 0, u"x", 0);
  // A valid call made last works as a marker: once its echo is in, any refused call that had run
  // would have sent its message before it.
  host.Browser().CallJSFunc(u"cb", 1, u"end", 0);
  ASSERT_TRUE(host.WaitForText("end"));
  // The extra 200 ms gives any late message, such as evil's 502, time to arrive before the types
  // are counted.
  testing_support::ProcessEventsFor(200);
  // Only the ready message and the marker arrived, so neither evil nor a smuggled cb call ran.
  EXPECT_EQ(host.ReceivedTypes(), (std::vector<int>{499, 500}));
}

TEST(CallJSFuncBeforeBindTest, BeforeTheBrowserExistsNothingRunsAndTheResultIsStillEmpty) {
  // Starts the engine and the application object without creating a host window, so this browser
  // is never bound.
  testing_support::StartBrowserEngine();
  ICefBrower unbound;
  const char16_t* result = unbound.CallJSFunc(u"cb", 0, u"x", 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result[0], u'\0');
  // With no bind there is no web window, and the calls below are expected to do nothing and return
  // normally.
  EXPECT_EQ(unbound.GetWebWnd(), nullptr);
  unbound.OpenURL(u"about:blank");
  unbound.SetFocus();
}

}  // namespace
