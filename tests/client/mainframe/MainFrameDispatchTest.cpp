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

TEST(MainFrameDispatchTest, APageMessageToTheMainWindowReachesThePageHostOnce) {
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  ASSERT_EQ(StartWebvane(resource::ExecutableModule()), 1);
  GuiTestApp();
  CProjectModuleController::GetInstance()->Init(resource::ExecutableModule());
  InvigilatorSim sim;
  const fs::path folder = text::Utf8FromUtf16(GetModuleDir().Str());
  std::ofstream(folder / "ProxyConfigInfo.json", std::ios::trunc)
      << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << sim.PortText() << R"("})";
  sUserDetail user;
  user.userId = 1001;
  user.userIdText = u"1001";
  user.studentNo = u"20230101";
  TheUser().SetLoggedInUser(user);

  // The program's test sentence, which the window starts to play at once.
  fs::copy_file(testing_support::BuildPath("client/program/test.mp3"), folder / "test.mp3",
                fs::copy_options::overwrite_existing);

  // A student from the command line skips the device test. Destroying the
  // window would end the process with it: it stays up.
  auto* frame = new PMainFrame;
  frame->SetCommandLineStudent(u"20230101");
  ASSERT_NE(frame->Create(nullptr, u"", 0x10CF0000, 0x100), nullptr);
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return sim.RequestsJson().find("statusCode=701") != std::string::npos; }, 60000));
  // The test sentence that began the skipped test plays no more, and its
  // 10 ms progress timer stops with it: of the window-less timers only the
  // window's 1-second clock runs once the wait for the report is over.
  EXPECT_TRUE(ProcessEventsUntil([] { return ZTimer::TableSize() == 1; }, 60000))
      << ZTimer::TableSize() << " timers run on the exam's first page";

  // The page host works through the page's messages in order, each request
  // done before the next message's: once a later message's request has
  // come, whatever an earlier message sent has come before it.
  SendPageMessage(frame->GetHWND(), 14, R"({"startIndex":"4"})");
  SendPageMessage(frame->GetHWND(), 400, R"({"method":"heartbeat","callBack":"hb"})");
  SendPageMessage(frame->GetHWND(), 14, R"({"startIndex":"5"})");
  ASSERT_TRUE(ProcessEventsUntil([&] { return sim.RequestsJson().find("progress=6") != std::string::npos; }, 60000))
      << sim.RequestsJson();
  EXPECT_EQ(CountRequestsTo(sim, "/proxy/user/update/progress"), 2) << sim.RequestsJson();
  EXPECT_NE(sim.RequestsJson().find("progress=5"), std::string::npos);
  EXPECT_EQ(CountRequestsTo(sim, "/proxy/user/status"), 1) << "one heartbeat for one request";
}

}  // namespace
