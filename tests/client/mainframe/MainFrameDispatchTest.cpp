#include <gtest/gtest.h>

#include <json/value.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "client/mainframe/PMainFrame.h"
#include "client/session/ZUser.h"
#include "foundation/browserhost/WebvaneStart.h"
#include "foundation/config/CProjectModuleController.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "foundation/timer/ZTimer.h"
#include "foundation/util/ModulePath.h"
#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

using testing_support::GuiTestApp;
using testing_support::InvigilatorSim;
using testing_support::ProcessEventsUntil;

namespace fs = std::filesystem;

namespace {

int CountRequestsTo(const InvigilatorSim& sim, const std::string& path) {
  Json::Value requests;
  if (!JsonParse(sim.RequestsJson(), requests)) return -1;
  int count = 0;
  for (const Json::Value& request : requests) count += request["path"].asString() == path;
  return count;
}

// A page message as the page bridge delivers it to the main window.
void SendPageMessage(HWND window, int type, const std::string& param) {
  Json::Value message;
  message["MessageType"] = type;
  message["MessageParam"] = param;
  const std::string text = JsonWriteCompact(message);
  COPYDATASTRUCT data{1982, static_cast<DWORD>(text.size() + 1), const_cast<char*>(text.c_str())};
  ::SendMessage(window, WM_COPYDATA, 1982, reinterpret_cast<LPARAM>(&data));
}

// The main window of a student from the command line, who skips the device
// test, made once for the program's tests: destroying it would end the
// process with it, so it stays up. The client's log is on.
class MainFrameDispatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ASSERT_EQ(StartWebvane(resource::ExecutableModule()), 1);
    GuiTestApp();
    CProjectModuleController::GetInstance()->Init(resource::ExecutableModule());
    s_sim = new InvigilatorSim;
    const fs::path folder = text::Utf8FromUtf16(GetModuleDir().Str());
    std::ofstream(folder / "ProxyConfigInfo.json", std::ios::trunc)
        << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << s_sim->PortText() << R"("})";
    s_logDir = new testing_support::TempDir;
    TheLogFile().SetRequireSwitchFile(false);
    ASSERT_TRUE(TheLogFile().Open(CString(text::Utf16FromUtf8(LogPath().string()))));
    sUserDetail user;
    user.userId = 1001;
    user.userIdText = u"1001";
    user.studentNo = u"20230101";
    TheUser().SetLoggedInUser(user);

    // The program's test sentence, which the window starts to play at once.
    fs::copy_file(testing_support::BuildPath("client/program/test.mp3"), folder / "test.mp3",
                  fs::copy_options::overwrite_existing);

    auto* frame = new PMainFrame;
    frame->SetCommandLineStudent(u"20230101");
    ASSERT_NE(frame->Create(nullptr, u"", 0x10CF0000, 0x100), nullptr);
    ASSERT_TRUE(
        ProcessEventsUntil([] { return Sim().RequestsJson().find("statusCode=701") != std::string::npos; }, 60000));
    // The test sentence that began the skipped test plays no more, and its
    // 10 ms progress timer stops with it: of the window-less timers only the
    // window's 1-second clock runs once the wait for the report is over.
    EXPECT_TRUE(ProcessEventsUntil([] { return ZTimer::TableSize() == 1; }, 60000))
        << ZTimer::TableSize() << " timers run on the exam's first page";
    s_frame = frame;
  }

  void SetUp() override {
    ASSERT_NE(s_frame, nullptr) << "no main window";
    Sim().Reset();
  }

  static const InvigilatorSim& Sim() { return *s_sim; }
  static HWND Window() { return s_frame->GetHWND(); }
  static fs::path LogPath() { return s_logDir->Path() / "log.txt"; }
  static std::size_t LogCount(const std::u16string& line) {
    const std::string text = testing_support::ReadBytes(LogPath());
    const std::string ansi = text::AnsiFromUtf16(line);
    std::size_t count = 0;
    for (std::size_t at = text.find(ansi); at != std::string::npos; at = text.find(ansi, at + 1)) ++count;
    return count;
  }

 private:
  // Never deleted: the window and the browser engine outlive the tests.
  static inline InvigilatorSim* s_sim = nullptr;
  static inline testing_support::TempDir* s_logDir = nullptr;
  static inline PMainFrame* s_frame = nullptr;
};

TEST_F(MainFrameDispatchTest, APageMessageToTheMainWindowReachesThePageHostOnce) {
  // The page host works through the page's messages in order, each request
  // done before the next message's: once a later message's request has
  // come, whatever an earlier message sent has come before it.
  SendPageMessage(Window(), 14, R"({"startIndex":"4"})");
  SendPageMessage(Window(), 400, R"({"method":"heartbeat","callBack":"hb"})");
  SendPageMessage(Window(), 14, R"({"startIndex":"5"})");
  ASSERT_TRUE(ProcessEventsUntil([] { return Sim().RequestsJson().find("progress=6") != std::string::npos; }, 60000))
      << Sim().RequestsJson();
  EXPECT_EQ(CountRequestsTo(Sim(), "/proxy/user/update/progress"), 2) << Sim().RequestsJson();
  EXPECT_NE(Sim().RequestsJson().find("progress=5"), std::string::npos);
  EXPECT_EQ(CountRequestsTo(Sim(), "/proxy/user/status"), 1) << "one heartbeat for one request";
}

// The main window's clock logs a warning once three heartbeats of the page
// have had no answer from the invigilator machine.
TEST_F(MainFrameDispatchTest, ThreeUnansweredHeartbeatsAreLoggedAsAConnectionProblem) {
  constexpr char16_t kWarning[] = u"服务连接似乎出了些问题！";
  ASSERT_EQ(LogCount(kWarning), 0u);
  Sim().SetFault(R"({"path":"/proxy/user/status","mode":"close"})");
  for (int i = 0; i < 3; ++i) SendPageMessage(Window(), 400, R"({"method":"heartbeat","callBack":"hb"})");
  EXPECT_TRUE(ProcessEventsUntil([&] { return LogCount(kWarning) > 0; }, 60000))
      << CountRequestsTo(Sim(), "/proxy/user/status") << " heartbeats came, and no warning was logged";
  Sim().Reset();
}

}  // namespace
