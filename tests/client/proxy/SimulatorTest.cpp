// The invigilator simulator itself, driven by curl the way a person checks it.

#include "foundation/json/Json.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::RunShell;

namespace {

class SimulatorTest : public ::testing::Test {
 protected:
  SimulatorTest() : m_sim({"--record", (m_dir / "requests.jsonl").string()}) {}
  std::string Curl(const std::string& target, const std::string& options = "") {
    int status = -1;
    const std::string out = RunShell("curl -s --max-time 10 " + options + " 'http://127.0.0.1:" +
                                     m_sim.PortText() + target + "'", &status);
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
  ASSERT_TRUE(JsonParse(recorded.substr(0, recorded.find('\n')), line));
  EXPECT_EQ(line["path"].asString(), "/proxy/connect");
  EXPECT_EQ(line["method"].asString(), "GET");
}

TEST_F(SimulatorTest, ThePackageIsTheOneTheWorksName) {
  Json::Value works;
  ASSERT_TRUE(JsonParse(Curl("/proxy/user/getUserWorks?userId=1001"), works));
  const Json::Value& exam = works["data"]["examData"];
  const std::string zip = (m_dir / "package.zip").string();
  Curl("/proxy/package/downloadFile?filename=" + exam["downLoadUrl"].asString(), "-o " + zip);
  EXPECT_EQ(RunShell("md5sum " + zip + " | cut -c1-32 | tr -d '\\n'"), exam["md5"].asString());
  const std::string listing = RunShell("unzip -Z1 " + zip);
  for (const char* entry : {"exam_1001/main.json", "exam_1001/catalogue.json", "exam_1001/resource/resource.json",
                            "exam_1001/answer/answer.json", "exam_1001/media/question1.mp3",
                            "exam_1001/media/park.png"}) {
    EXPECT_NE(listing.find(entry), std::string::npos) << entry << "\n" << listing;
  }
  // The question is speech that the real decoder reads.
  EXPECT_EQ(RunShell("unzip -p " + zip + " exam_1001/media/question1.mp3 | mpg123 -q -w /dev/null - && echo decoded"),
            "decoded\n");
}

TEST_F(SimulatorTest, TheExamCanBeEnded) {
  Json::Value status;
  ASSERT_TRUE(JsonParse(Curl("/proxy/user/examStatus?userId=1001"), status));
  EXPECT_EQ(status["data"]["examStatus"].asInt(), 202);
  m_sim.SetExamStatus(203);
  ASSERT_TRUE(JsonParse(Curl("/proxy/user/examStatus?userId=1001"), status));
  EXPECT_EQ(status["data"]["examStatus"].asInt(), 203);
}

}  // namespace
