#include "tests/client/webpage/PageHostFixture.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <unistd.h>

#include <memory>
#include <optional>

#include "client/common/ClientMessages.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/session/SessionIdentity.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageRetry.h"
#include "client/webpage/ZWebPage.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::ProcessEventsUntil;

constexpr int kMarkerType = 777777;

// Every function the tests ask the host to call.
constexpr char kTestPage[] = R"(<html><body><script>
window.calls = [];
for (const name of ['hb', 'cb', 'getexamCb', 'fail', 'workData', 'listCb', 'addCompletedArr', 'catalogue']) {
  window[name] = function (n, s) { window.calls.push({f: name, n: n, s: s}); };
}
</script></body></html>)";

std::string g_lastMarker;

std::unique_ptr<testing_support::InvigilatorSim> s_sim;
std::unique_ptr<CPaintManagerUI> s_manager;  // owns the page host

}  // namespace

class PageHostEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { PageHostFixture::TearDownProgram(); }
};

namespace {

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new PageHostEnvironment);

std::string JsString(const std::string& text) {
  // A JSON string is a script string literal.
  return JsonWriteCompact(Json::Value(text));
}

}  // namespace

const testing_support::InvigilatorSim& PageHostFixture::Sim() { return *s_sim; }

void PageHostFixture::SetSampleWork() {
  WorkRecord& record = Page().m_workRecord;
  record.workId = u"W1001";
  record.userIdText = u"1001";
  record.packageId = u"P1001";
  record.versionId = u"12";
  record.parentVersionId = u"10";
}

std::filesystem::path PageHostFixture::ProgramDir() { return text::Utf8FromUtf16(GetModuleDir().Str()); }

std::filesystem::path PageHostFixture::StudentDataDir() {
  return testing_support::StudentFolder(ProgramDir(), "Html/student/data") / "1001/P1001/12/10";
}

void PageHostFixture::SetUpTestSuite() {
  // Every suite of the program shares one window, page host, simulator and
  // log; they go when the program's tests have ended.
  static bool started = false;
  if (started) return;
  started = true;
  testing_support::StartBrowserEngine();
  // A folder of its own: opening a log purges old ".txt" files beside it.
  s_logPath = std::filesystem::path("/tmp") / ("lumova-webpage-log-" + std::to_string(getpid())) / "log.txt";
  TheLogFile().SetRequireSwitchFile(false);
  TheLogFile().Open(CString(text::Utf16FromUtf8(s_logPath.string())));

  s_sim = std::make_unique<testing_support::InvigilatorSim>();
  testing_support::WriteBytes(ProgramDir() / "ProxyConfigInfo.json",
                              "{\"ServerAPIIP\":\"127.0.0.1\",\"ServerAPIPort\":\"" + s_sim->PortText() + "\"}");
  ZProxyProtocol::DeleteInstance();
  sUserDetail user;
  user.userId = 1001;
  user.userIdText = u"1001";
  user.studentNo = u"20230101";
  user.realName = u"张小明";
  user.brandId = u"570678343";
  TheSessionIdentity().SetLoggedInUser(user);

  s_window = new QWidget;
  s_window->resize(800, 600);
  s_hwnd = RegisterWindow(s_window, [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_PLAY_AUDIO) {
      s_playRequests.push_back(*reinterpret_cast<const PlayAudioRequest*>(lParam));
      s_mediaTags.push_back(wParam);
      return 0;
    }
    if (message == WM_RECORD_START) {
      s_recordRequests.push_back(*reinterpret_cast<const RecordAudioRequest*>(lParam));
      s_mediaTags.push_back(wParam);
      return 0;
    }
    if (message == WM_EXAM_SUBMITTED) {
      ++s_submittedPosts;
      return 0;
    }
    LRESULT result = 0;
    const bool handled = s_manager && s_manager->MessageHandler(message, wParam, lParam, result);
    if (message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      const std::string text(static_cast<const char*>(data->lpData));
      if (text.find("\"MessageType\":" + std::to_string(kMarkerType)) != std::string::npos) g_lastMarker = text;
    }
    return handled ? result : DefWindowProc(hwnd, message, wParam, lParam);
  });
  s_window->show();
  s_manager = std::make_unique<CPaintManagerUI>();
  s_manager->Init(s_hwnd);
  s_page = new ZWebPage;
  s_manager->AttachDialog(s_page);
  s_page->SetPos(RECT{0, 0, 800, 600});
}

void PageHostFixture::TearDownTestSuite() {}

void PageHostFixture::TearDownProgram() {
  // The page host's browser is not the process's last one (the engine
  // start keeps one), so destroying it leaves the process running.
  s_manager.reset();
  s_page = nullptr;
  ZProxyProtocol::DeleteInstance();
  std::filesystem::remove(ProgramDir() / "ProxyConfigInfo.json");
  std::filesystem::remove_all(ProgramDir() / "Html");
  std::filesystem::remove_all(ExamDataDir());
  std::filesystem::remove_all(AudioDir());
  std::filesystem::remove_all(s_logPath.parent_path());
  s_sim.reset();
}

void PageHostFixture::SetUp() {
  ASSERT_TRUE(s_sim && s_page) << "the page host or the simulator did not start";
  s_sim->Reset();
  std::filesystem::remove_all(ExamDataDir());
  std::filesystem::remove_all(AudioDir());
  std::filesystem::remove_all(ProgramDir() / "Html/student/data");
  s_playRequests.clear();
  s_recordRequests.clear();
  s_mediaTags.clear();
  s_submittedPosts = 0;
  s_page->m_workRecord = WorkRecord();
  TheUser().SetPackageReadyFlag(0);
  // Each test starts like a fresh client: no package named yet, so no
  // failure or download of an earlier test's package holds this one back.
  ThePackageRetry().Name(CString(), CString());

  const std::filesystem::path page = ProgramDir() / "Html/webpage-test/host.html";
  testing_support::WriteBytes(page, kTestPage);
  ASSERT_TRUE(LoadPage(page)) << "the test page did not load";
}

bool PageHostFixture::LoadPage(const std::filesystem::path& page) {
  if (!ProcessEventsUntil([] { return WebPage() != nullptr; }, 60000)) return false;
  bool loaded = false;
  const auto connection =
      QObject::connect(WebPage(), &QWebEnginePage::loadFinished, [&loaded](bool) { loaded = true; });
  s_page->GetBrowser()->OpenURL(CString(text::Utf16FromUtf8(page.string())));
  const bool done = ProcessEventsUntil([&] { return loaded; }, 60000);
  QObject::disconnect(connection);
  return done;
}

QWebEnginePage* PageHostFixture::WebPage() {
  auto* view = testing_support::BrowserViewIn(s_window);
  return view ? view->page() : nullptr;
}

Json::Value PageHostFixture::RunScript(const std::string& script) {
  // The answer can come after the deadline, when this call has returned.
  auto result = std::make_shared<std::optional<QString>>();
  WebPage()->runJavaScript(QString::fromStdString(script),
                           [result](const QVariant& value) { *result = value.toString(); });
  // The sanitized engine on a busy machine takes seconds for a script of a
  // megabyte; only a page that never answers fails here.
  if (!ProcessEventsUntil([&] { return result->has_value(); }, 60000)) {
    ADD_FAILURE() << "the page did not answer the script " << script.substr(0, 200);
    return Json::Value();
  }
  Json::Value parsed;
  JsonParse(result->value().toStdString(), parsed);
  return parsed;
}

void PageHostFixture::SendFromPage(int type, const std::string& param) {
  const std::string marker = "marker-" + std::to_string(++s_marker);
  RunScript("PostMessage(" + std::to_string(type) + ", " + JsString(param) + "); PostMessage(" +
            std::to_string(kMarkerType) + ", " + JsString(marker) + "); JSON.stringify(1)");
  // The marker reaches the window at once; the host handles the messages in
  // order, the ones that ask the invigilator machine when it has answered.
  // A request may meet the client's own limits (30 s, then the second way's
  // tries) before it is answered, so only a host that never finishes fails.
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return g_lastMarker.find(marker) != std::string::npos && !Page().IsBusy(); }, 180000))
      << "the host did not handle the page message " << param;
}

void PageHostFixture::PostFromPage(int type, const std::string& param) {
  RunScript("PostMessage(" + std::to_string(type) + ", " + JsString(param) + "); JSON.stringify(1)");
}

std::vector<PageCall> PageHostFixture::Calls(std::size_t count, int timeoutMs) {
  std::vector<PageCall> calls;
  ProcessEventsUntil(
      [&] {
        // A call the host made while the browser had work queued waits in
        // the GUI thread's queue: once work posted now has run, it has gone
        // to the page, before the script that reads the calls.
        testing_support::WaitForPostedWork();
        const Json::Value all = RunScript("JSON.stringify(window.calls)");
        calls.clear();
        for (const Json::Value& call : all) calls.push_back({call["f"].asString(), call["n"].asInt(), call["s"]});
        return calls.size() >= count;
      },
      timeoutMs);
  return calls;
}

std::vector<Json::Value> PageHostFixture::RequestsTo(const std::string& path) {
  Json::Value all;
  JsonParse(s_sim->RequestsJson(), all);
  std::vector<Json::Value> found;
  for (const Json::Value& request : all) {
    if (request["path"].asString() == path) found.push_back(request);
  }
  return found;
}

bool PageHostFixture::LogContains(const std::string& utf8) {
  const std::string ansi = text::AnsiFromUtf16(text::Utf16FromUtf8(utf8));
  return testing_support::ReadBytes(s_logPath).find(ansi) != std::string::npos;
}
