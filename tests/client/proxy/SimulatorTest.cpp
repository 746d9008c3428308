// The invigilator simulator itself, driven by curl the way a person checks it.

#include "foundation/json/Json.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::RunShell;

namespace {

// Each test gets its own temporary folder and simulator, which records each request as a JSON line
// in requests.jsonl there. m_dir is declared before m_sim, so it exists when the constructor
// passes that path.
class SimulatorTest : public ::testing::Test {
 protected:
  SimulatorTest() : m_sim({"--record", (m_dir / "requests.jsonl").string()}) {}
  // The target sits in single quotes, so '&' in a query reaches curl rather than the shell. A
  // nonzero curl status fails the test but the output is still returned.
  std::string Curl(const std::string& target, const std::string& options = "") {
    int status = -1;
    const std::string out =
        RunShell("curl -s --max-time 10 " + options + " 'http://127.0.0.1:" + m_sim.PortText() + target + "'", &status);
    EXPECT_EQ(status, 0) << target;
    return out;
  }
  testing_support::TempDir m_dir;
  testing_support::InvigilatorSim m_sim;
};

TEST_F(SimulatorTest, ConnectAnswersWithASuccessEnvelope) {
  EXPECT_EQ(Curl("/proxy/connect"), R"({"ret": 0, "errcode": 0, "msg": "success", "data": {}})");
  const std::string recorded = testing_support::ReadBytes(m_dir / "requests.jsonl");
  Json::Value line;
  // Only the first recorded line is parsed: the request this test made.
  ASSERT_TRUE(JsonParse(recorded.substr(0, recorded.find('\n')), line));
  EXPECT_EQ(line["path"].asString(), "/proxy/connect");
  EXPECT_EQ(line["method"].asString(), "GET");
}

// The works answer names the package file and its MD5. The zip downloaded under that name must
// hash to the same digest, where cut keeps md5sum's 32 hex characters and tr drops the newline,
// and it must list the expected entries.
TEST_F(SimulatorTest, ThePackageIsTheOneTheWorksName) {
  Json::Value works;
  ASSERT_TRUE(JsonParse(Curl("/proxy/user/getUserWorks?userId=1001"), works));
  const Json::Value& exam = works["data"]["examData"];
  const std::string zip = (m_dir / "package.zip").string();
  Curl("/proxy/package/downloadFile?filename=" + exam["downLoadUrl"].asString(), "-o " + zip);
  EXPECT_EQ(RunShell("md5sum " + zip + " | cut -c1-32 | tr -d '\\n'"), exam["md5"].asString());
  const std::string listing = RunShell("unzip -Z1 " + zip);
  for (const char* entry :
       {"exam_1001/main.json", "exam_1001/catalogue.json", "exam_1001/resource/resource.json",
        "exam_1001/answer/answer.json", "exam_1001/media/question1.mp3", "exam_1001/media/park.png"}) {
    EXPECT_NE(listing.find(entry), std::string::npos) << entry << "\n" << listing;
  }
  // The question is speech that the real decoder reads.
  EXPECT_EQ(RunShell("unzip -p " + zip + " exam_1001/media/question1.mp3 | mpg123 -q -w /dev/null - && echo decoded"),
            "decoded\n");
}

// The simulator starts at exam status 202, and SetExamStatus changes what later examStatus queries
// return.
TEST_F(SimulatorTest, TheExamCanBeEnded) {
  Json::Value status;
  ASSERT_TRUE(JsonParse(Curl("/proxy/user/examStatus?userId=1001"), status));
  EXPECT_EQ(status["data"]["examStatus"].asInt(), 202);
  m_sim.SetExamStatus(203);
  ASSERT_TRUE(JsonParse(Curl("/proxy/user/examStatus?userId=1001"), status));
  EXPECT_EQ(status["data"]["examStatus"].asInt(), 203);
}

}  // namespace

namespace {

// Each fault as curl meets it when uploading an answer: what arrives, and
// whether the server kept the upload (it keeps what it handled, even when
// the answer then goes astray).
TEST_F(SimulatorTest, FaultsRefuseARequestOrSpoilTheAnswerOfAHandledOne) {
  // 13 bytes, the size checked for the first held upload at the end.
  testing_support::WriteBytes(m_dir / "a.mp3", "ID3 an answer");
  struct Case {
    const char* fault;
    int curlStatus;         // curl's exit status
    const char* bodyStart;  // what curl printed begins with this
    bool handled;
  } const cases[] = {
      {R"({"mode":"error","msg":"busy"})", 0, R"({"ret": 1, "errcode": 1, "msg": "busy")", false},
      {R"({"mode":"fail"})", 22, "", false},
      {R"({"mode":"drop"})", 52, "", false},
      {R"({"mode":"close"})", 52, "", false},
      {R"({"mode":"stall","seconds":0.5,"then":"close"})", 52, "", false},
      {R"({"mode":"json","value":[1,"x"]})", 0, R"([1, "x"])", false},
      {R"({"mode":"stall","seconds":0.5})", 0, R"({"ret": 0)", true},
      {R"({"mode":"losereply"})", 52, "", true},
      {R"({"mode":"losereply","wait":0.5})", 52, "", true},
      {R"({"mode":"cutbody"})", 18, R"({"ret": 0)", true},
      {R"({"mode":"cutheaders"})", 0, "", true},
      {R"({"mode":"slowbody","chunk":30,"pause":0.1})", 0, R"({"ret": 0)", true},
      {R"({"mode":"chunked","chunk":5})", 0, R"({"ret": 0)", true},
  };
  // Held uploads are not cleared between rows, so the expected count grows by one for each handled
  // row; the seven handled rows end at seven.
  int expectedHeld = 0;
  for (const Case& c : cases) {
    std::string fault = c.fault;
    // Inserted right after the opening brace, so each row's fault applies to this upload's path
    // and carries a count of 1.
    fault.insert(1, R"("path":"/proxy/listenfile/correct","count":1,)");
    m_sim.SetFault(fault);
    int status = -1;
    const std::string out =
        RunShell("curl -s -f --max-time 10 -F sessionId=S1 -F versionId=12 -F voice=@" + (m_dir / "a.mp3").string() +
                     " 'http://127.0.0.1:" + m_sim.PortText() + "/proxy/listenfile/correct?userid=1001'",
                 &status);
    // With -f, curl exits 22 on an HTTP error status; 52 means an empty reply and 18 a body
    // shorter than announced.
    EXPECT_EQ(status, c.curlStatus) << c.fault;
    // rfind at position 0 tests for a prefix; an empty bodyStart matches any output.
    EXPECT_EQ(out.rfind(c.bodyStart, 0), 0u) << c.fault << ": " << out;
    if (c.handled) ++expectedHeld;
    Json::Value requests, held;
    ASSERT_TRUE(JsonParse(m_sim.RequestsJson(), requests));
    ASSERT_TRUE(JsonParse(m_sim.HeldJson(), held));
    EXPECT_EQ(requests[requests.size() - 1]["handled"].asBool(), c.handled) << c.fault;
    // The form field is recorded even when the request is refused, so each row's request can be
    // found by its session.
    EXPECT_EQ(requests[requests.size() - 1]["form"]["fields"]["sessionId"].asString(), "S1") << c.fault;
    ASSERT_EQ(held["uploads"].size(), static_cast<unsigned>(expectedHeld)) << c.fault;
  }
  Json::Value held;
  ASSERT_TRUE(JsonParse(m_sim.HeldJson(), held));
  // The first held upload comes from the first handled row, the plain stall.
  EXPECT_EQ(held["uploads"][0]["sessionId"].asString(), "S1");
  EXPECT_EQ(held["uploads"][0]["versionId"].asString(), "12");
  EXPECT_EQ(held["uploads"][0]["size"].asInt(), 13);
  // Reset also empties what the simulator held.
  m_sim.Reset();
  ASSERT_TRUE(JsonParse(m_sim.HeldJson(), held));
  EXPECT_EQ(held["uploads"].size(), 0u);
}

// The submitWork body is held with the sessionId from the body (S9), not the query's Q; the
// listenspeak submit, given an error fault, leaves no submission.
TEST_F(SimulatorTest, AcceptedSubmissionsAreHeldWithTheirSession) {
  Curl("/proxy/v1/evora/submitWork?userid=1001&sessionId=Q", R"(-d '{"sessionId":"S9","moduleId":3}')");
  m_sim.SetFault(R"({"path":"/proxy/listenspeak/submit","mode":"error","count":1})");
  Curl("/proxy/listenspeak/submit?userid=1001&sessionId=Q", R"(-d '{"sessionId":"S8"}')");
  Json::Value held;
  ASSERT_TRUE(JsonParse(m_sim.HeldJson(), held));
  ASSERT_EQ(held["submissions"].size(), 1u);
  EXPECT_EQ(held["submissions"][0]["sessionId"].asString(), "S9");
  EXPECT_EQ(held["submissions"][0]["path"].asString(), "/proxy/v1/evora/submitWork");
}

}  // namespace
