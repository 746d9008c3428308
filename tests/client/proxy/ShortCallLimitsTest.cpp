// The heartbeat, the status and progress reports give up after 1000 ms and
// the connection test after 2000 ms when the invigilator machine is dead (its
// address takes no connection) or silent (it takes the request and never
// answers): they run while the student waits. The bounds leave room for a
// loaded machine; nothing here asks a call to be quick.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/proxy/ZProxyProtocol.h"
#include "client/session/SessionIdentity.h"
#include "client/session/SessionLogin.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "tests/support/TempDir.h"
#include "tests/support/TimedChild.h"
#include "tests/support/UnansweringPeers.h"

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kRoom = 8s;

std::filesystem::path SettingsFile() {
  return std::filesystem::path(text::Utf8FromUtf16(GetModuleDir().Str())) / "ProxyConfigInfo.json";
}

// Points the client at 127.0.0.1:`port` for the calls made after it.
void UseServerPort(int port) {
  testing_support::WriteBytes(SettingsFile(),
                              "{\"ServerAPIIP\":\"127.0.0.1\",\"ServerAPIPort\":\"" + std::to_string(port) + "\"}");
  ZProxyProtocol::DeleteInstance();
}

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

class ShortCallLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sUserDetail user;
    user.userId = 1001;
    user.userIdText = u"1001";
    user.studentNo = u"20230101";
    TheSessionIdentity().SetLoggedInUser(user);
  }
  void TearDown() override {
    ZProxyProtocol::DeleteInstance();
    std::filesystem::remove(SettingsFile());
    std::filesystem::remove(SettingsFile().parent_path() / "ConfigInfo.json");
  }
};

TEST_F(ShortCallLimitsTest, ShortCallsGiveUpWithinTheirLimitsOnADeadOrSilentServer) {
  testing_support::FullAcceptQueue dead;
  testing_support::SilentServer silent;
  struct Call {
    const char* name;
    std::function<CString()> call;
    std::chrono::milliseconds limit;
  } const calls[] = {
      {"heartbeat", [] { return ReportUserStatus(); }, 1000ms},
      {"status code", [] { return ZProxyProtocol::GetInstance()->UpdateStatusCode(701); }, 1000ms},
      {"is download", [] { return ZProxyProtocol::GetInstance()->UpdateIsDownload(301); }, 1000ms},
      {"is finish", [] { return ZProxyProtocol::GetInstance()->UpdateIsFinish(401); }, 1000ms},
      {"progress", [] { return ZProxyProtocol::GetInstance()->UpdateProgress(u"5"); }, 1000ms},
      {"connect", [] { return ZProxyProtocol::GetInstance()->Connect(); }, 2000ms},
  };
  const struct Server {
    const char* name;
    int port;
  } servers[] = {{"dead", dead.Port()}, {"silent", silent.Port()}};
  for (const Server& server : servers) {
    UseServerPort(server.port);
    // All at once: the round takes as long as its longest call.
    std::vector<std::unique_ptr<testing_support::TimedChild>> runs;
    for (const Call& c : calls) {
      runs.push_back(std::make_unique<testing_support::TimedChild>([&c] { return Utf8(c.call()); }));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
      const Call& c = calls[i];
      if (!runs[i]->EndedWithin(c.limit + kRoom)) {
        ADD_FAILURE() << c.name << " on a " << server.name << " server still ran after " << (c.limit + kRoom).count()
                      << " ms";
        continue;
      }
      EXPECT_EQ(runs[i]->Result(), "连接监考机API服务器失败") << c.name << " on a " << server.name << " server";
    }
  }
}

}  // namespace
