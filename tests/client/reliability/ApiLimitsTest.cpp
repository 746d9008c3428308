// Every request to the invigilator machine against a machine that does not
// answer as it should: switched off (its address drops every connection), silent
// (it takes the request and says nothing), or trickling (it answers a byte
// every half second). Each request ends within the time limits of its
// transport, taken as totals, reports a failure, never a success, and is
// sent no more often than its transport's attempts allow. The requests of a
// row run at once, each on its own thread, as the client's threads send them.

#include "tests/client/proxy/ProxyFixture.h"

#include "foundation/util/WholeFile.h"
#include "tests/support/UnansweringPeers.h"

#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace {

// The transports of the API client (the invigilator machine's Part), with
// the longest each may take in each row, in seconds: the connect limit
// alone for a dropped address (three WinHTTP attempts of ten seconds after
// WinINet's ten for a GET with fallback), the receive limit as the longest
// silence, and connect plus receive (plus as much again for a body) as
// totals for a trickle.
struct Transport {
  const char* name;
  double deadSeconds;
  double silentSeconds;
  double trickleSeconds;
  int maxRequests;  // what may reach the server: the attempts of its paths
  // The pause of a trickle: shorter than the transport's receive limit, so
  // that only the limits as totals end it.
  double tricklePause;
};
constexpr Transport kShortGet{"short GET (1 s)", 1, 1, 2, 1, 0.5};
constexpr Transport kConnectGet{"short GET (2 s)", 2, 2, 4, 1, 0.5};
constexpr Transport kShortPost{"short POST (1 s)", 1, 1, 3, 1, 0.5};
constexpr Transport kGetWithFallback{"GET with fallback", 40, 60, 60, 4, 5};
constexpr Transport kPost{"POST", 10, 30, 70, 1, 5};
constexpr Transport kUpload{"multipart upload", 40, 60, 70, 4, 5};

// Load on a shared machine: a request may end this much after its limit.
constexpr double kSlackSeconds = 5;

enum class Fault { Dead, Silent, Trickle };

struct Operation {
  const char* path;
  Transport transport;
  std::function<CString()> call;
  // The operation checks the answer's keys: an answer that broke off is a
  // failure. The status reports take any answer that began as done (the
  // server had them).
  bool needsWholeAnswer = true;
};

class ApiLimitsTest : public ProxyFixture {
 protected:
  static std::vector<Operation> Operations(const CString& audioFile) {
    return {
        {"/proxy/user/getUserInfo", kGetWithFallback,
         [] {
           sUserDetail user;
           return Proxy().GetUserInfo(u"20230101", user);
         }},
        {"/proxy/user/status", kShortPost, [] { return Proxy().ReportStatus(); }, false},
        {"/proxy/user/update/statusCode", kShortGet, [] { return Proxy().UpdateStatusCode(701); }, false},
        {"/proxy/user/update/isDownload", kShortGet, [] { return Proxy().UpdateIsDownload(301); }, false},
        {"/proxy/user/update/isFinish", kShortGet, [] { return Proxy().UpdateIsFinish(401); }, false},
        {"/proxy/user/update/progress", kShortGet, [] { return Proxy().UpdateProgress(u"3"); }},
        {"/proxy/connect", kConnectGet, [] { return Proxy().Connect(); }},
        {"/proxy/user/getUserWorks", kGetWithFallback,
         [] {
           Json::Value works;
           return Proxy().GetUserWorks(works);
         }},
        {"/proxy/user/examStatus", kGetWithFallback,
         [] {
           int status = 0;
           const CString result = Proxy().GetExamStatus(status);
           return status == 203 ? CString(u"success") : result;
         }},
        {"/proxy/listenfile/correct", kUpload,
         [audioFile] {
           sAnswerAudio answer;
           answer.UUID = u"LIMITS-1";
           answer.versionId = u"12";
           answer.parentVersionId = u"10";
           answer.AudioFile = audioFile;
           return Proxy().UploadListenFile(answer);
         }},
        {"/proxy/listenspeak/submit", kPost,
         [] {
           Json::Value reply;
           return Proxy().SubmitListenSpeak(u"{\"moduleId\":15,\"sessionId\":\"S1\"}", reply);
         }},
    };
  }

  // Points the API client at `port` of the loopback.
  static void UseInvigilatorPort(int port) {
    testing_support::WriteBytes(ProgramFile("ProxyConfigInfo.json"),
                                "{\"ServerAPIIP\":\"127.0.0.1\",\"ServerAPIPort\":\"" + std::to_string(port) + "\"}");
    ZProxyProtocol::DeleteInstance();
  }

  void RunRow(Fault fault) {
    testing_support::TempDir dir;
    testing_support::WriteBytes(dir / "answer.mp3", std::string(4000, 'x'));
    const std::vector<Operation> operations = Operations(CString(text::Utf16FromUtf8((dir / "answer.mp3").string())));
    std::vector<CString> results(operations.size());
    std::vector<double> seconds(operations.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < operations.size(); ++i) {
      threads.emplace_back([&, i] {
        const auto start = std::chrono::steady_clock::now();
        results[i] = operations[i].call();
        seconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      });
    }
    for (std::thread& thread : threads) thread.join();

    std::map<std::string, int> arrived;
    for (const Json::Value& request : Requests()) ++arrived[request["path"].asString()];
    for (std::size_t i = 0; i < operations.size(); ++i) {
      const Operation& op = operations[i];
      SCOPED_TRACE(std::string(op.path) + " over " + op.transport.name);
      const double limit = fault == Fault::Dead     ? op.transport.deadSeconds
                           : fault == Fault::Silent ? op.transport.silentSeconds
                                                    : op.transport.trickleSeconds;
      if (op.needsWholeAnswer || fault != Fault::Trickle) {
        EXPECT_NE(results[i], u"success") << "no answer is no success";
      }
      EXPECT_LE(seconds[i], limit + kSlackSeconds) << "ended within its limit";
      EXPECT_LE(arrived[op.path], fault == Fault::Dead ? 0 : op.transport.maxRequests) << "not sent again and again";
    }
  }
};

TEST_F(ApiLimitsTest, ASwitchedOffInvigilatorMachineCostsEachRequestItsConnectLimit) {
  testing_support::FullAcceptQueue dead;
  UseInvigilatorPort(dead.Port());
  RunRow(Fault::Dead);
  UseInvigilatorPort(Sim().Port());
}

TEST_F(ApiLimitsTest, ASilentInvigilatorMachineCostsEachRequestItsReceiveLimit) {
  Sim().SetFault(R"({"path":"*","mode":"stall","seconds":300,"then":"close"})");
  RunRow(Fault::Silent);
  Sim().SetFault(R"({"path":"*","mode":"none"})");
}

TEST_F(ApiLimitsTest, AnInvigilatorMachineThatTricklesCostsEachRequestItsLimitsAsTotals) {
  for (const Operation& op : Operations(CString())) {
    Sim().SetFault(std::string(R"({"mode":"slowbody","chunk":1,"path":")") + op.path + R"(","pause":)" +
                   std::to_string(op.transport.tricklePause) + "}");
  }
  RunRow(Fault::Trickle);
  for (const Operation& op : Operations(CString())) {
    Sim().SetFault(std::string(R"({"mode":"none","path":")") + op.path + "\"}");
  }
}

}  // namespace
