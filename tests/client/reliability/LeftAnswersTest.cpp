// The second exam on the same PC: the built exam client starts where an
// earlier run left answers it could not deliver - of an earlier exam, of
// this exam, of no known work - and the invigilator machine takes each of
// them, refuses it for good, or never gets it (the network drops it). The
// student answers this exam and submits it: nothing is lost, only this
// exam's own answers hold its submission up, an answer refused for good
// ends in the student's Audio/unsent and is not sent again. Then the
// client is killed on the completion page and started again: it shows the
// completion page at once and the work is never submitted twice.
// The client runs from its program folder in the build with the student on
// its command line, the exam pages are driven with the real mouse, and the
// test microphone speaks.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "foundation/json/Json.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/ExamClientSuite.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ExamClientProcess;
using testing_support::InvigilatorSim;

namespace {

constexpr char kStudent[] = "20230101";
constexpr char kUploadPath[] = "/proxy/listenfile/correct";
// The simulator's work for the student is "W" and his user id.
constexpr char kThisExam[] = "W1001";
constexpr char kRefusedForGood[] = R"("mode":"error","ret":1,"errcode":400,"msg":"上传参数错误")";
constexpr char kNetworkDown[] = R"("mode":"drop")";

fs::path AudioFolder() { return testing_support::StudentFolder(testing_support::ClientProgramFolder(), "Audio"); }

// One answer an earlier run left: the work it was recorded for and what
// the invigilator machine answers to its upload.
struct LeftAnswer {
  const char* uuid;
  const char* work;
  const char* reply;  // a fault for its uploads; empty: taken
};

const LeftAnswer kLeft[] = {
    {"earlier-taken", "W0999", ""},
    {"earlier-refused", "W0999", kRefusedForGood},
    {"earlier-down", "W0999", kNetworkDown},
    {"this-taken", kThisExam, ""},
    {"this-refused", kThisExam, kRefusedForGood},
    {"this-down", kThisExam, kNetworkDown},
    {"none-taken", "", ""},
    {"none-refused", "", kRefusedForGood},
    {"none-down", "", kNetworkDown},
};

std::string RecordName(const LeftAnswer& answer) {
  return std::string(answer.work) + "_1001_" + answer.uuid + "_12.config";
}
std::string AudioName(const LeftAnswer& answer) {
  return std::string(answer.work) + "_1001_" + answer.uuid + "_1700000000.mp3";
}

// The answer's MP3 and its upload record, as a run killed after a failed
// upload leaves them.
void LeaveAnswer(const LeftAnswer& answer) {
  testing_support::WriteBytes(AudioFolder() / AudioName(answer), std::string("ID3 the answer ") + answer.uuid);
  Json::Value record;
  record["UUID"] = answer.uuid;
  record["versionId"] = "12";
  record["parentVersionId"] = "10";
  record["CorrectionRule"] = "I like reading.";
  record["scores"] = 10.0;
  record["AudioFile"] = (AudioFolder() / AudioName(answer)).string();
  testing_support::WriteBytes(AudioFolder() / RecordName(answer), JsonWriteStyled(record));
}

std::string UploadFault(const LeftAnswer& answer, const std::string& mode) {
  return std::string(R"({"path":")") + kUploadPath + R"(","match":"sessionId=)" + answer.uuid + R"(",)" + mode + "}";
}

// The requests the simulator has seen, as a JSON array.
Json::Value Requests(const InvigilatorSim& sim) {
  Json::Value requests;
  JsonParse(sim.RequestsJson(), requests);
  return requests;
}

// How often each answer's upload was tried.
std::map<std::string, int> UploadAttempts(const InvigilatorSim& sim) {
  std::map<std::string, int> attempts;
  for (const Json::Value& request : Requests(sim)) {
    if (request["path"].asString() == kUploadPath) ++attempts[request["form"]["fields"]["sessionId"].asString()];
  }
  return attempts;
}

// How many requests to `path` arrived after the first `after` requests.
int RequestsSince(const InvigilatorSim& sim, const std::string& path, int after) {
  int count = 0;
  for (const Json::Value& request : Requests(sim)) {
    count += request["path"].asString() == path && request["seq"].asInt() > after;
  }
  return count;
}

// What the server keeps: times each answer was taken, and the submissions.
struct Kept {
  std::map<std::string, int> answers;
  int submissions = 0;
};
Kept KeptBy(const InvigilatorSim& sim) {
  Json::Value held;
  JsonParse(sim.HeldJson(), held);
  Kept kept;
  for (const Json::Value& upload : held["uploads"]) ++kept.answers[upload["sessionId"].asString()];
  kept.submissions = static_cast<int>(held["submissions"].size());
  return kept;
}

bool ClientLogHas(const std::string& text) { return testing_support::ClientLog().find(text) != std::string::npos; }

using LeftAnswersTest = testing_support::ExamClientSuite;

TEST_F(LeftAnswersTest, TheSecondExamOnAPcIsSubmittedOnceWhateverTheFirstLeft) {
  s_sim->Reset();
  testing_support::PrepareClientProgramFolder(s_sim->Port());
  fs::create_directories(AudioFolder());
  for (const LeftAnswer& answer : kLeft) {
    LeaveAnswer(answer);
    if (*answer.reply != '\0') s_sim->SetFault(UploadFault(answer, answer.reply));
  }

  // This exam, answered whole: its submission waits for this exam's answer
  // that cannot get through, and for nothing else.
  ExamClientProcess first;
  ASSERT_TRUE(first.Start({kStudent}));
  const std::string refusal = "error-ZWebPage有未提交的音频，不能提交作业";
  EXPECT_TRUE(testing_support::DrivePagesUntil([&] { return ClientLogHas(refusal); }, 420s))
      << "the submission waits for this exam's answer; the client's log ends:\n"
      << testing_support::ClientLogEnd();
  EXPECT_EQ(KeptBy(*s_sim).submissions, 0);
  s_sim->SetFault(UploadFault(kLeft[5], R"("mode":"none")"));
  EXPECT_TRUE(testing_support::DrivePagesUntil([] { return KeptBy(*s_sim).submissions > 0; }, 180s))
      << "nothing but this exam's answers holds the submission up; the client's log ends:\n"
      << testing_support::ClientLogEnd();
  const Kept submitted = KeptBy(*s_sim);
  EXPECT_EQ(submitted.answers.count("this-down"), 1u) << "submitted after this exam's answer arrived";
  EXPECT_EQ(submitted.answers.count("earlier-down") + submitted.answers.count("none-down"), 0u);

  // Killed on the completion page, once it asks whether the exam is over.
  ASSERT_TRUE(testing_support::ProcessEventsUntil(
      [&] { return RequestsSince(*s_sim, "/proxy/user/examStatus", 0) > 0; }, 30000))
      << "the completion page polls";
  ::kill(first.Pid(), SIGKILL);  // the client this test started
  ASSERT_EQ(first.WaitForExit(10000), 128 + SIGKILL);

  // Started again, with the network back for every answer: it lands on the
  // completion page, and what it had not delivered arrives.
  for (const LeftAnswer& answer : kLeft) s_sim->SetFault(UploadFault(answer, R"("mode":"none")"));
  const int beforeRestart = static_cast<int>(Requests(*s_sim).size());
  ExamClientProcess second;
  ASSERT_TRUE(second.Start({kStudent}));
  EXPECT_TRUE(testing_support::DrivePagesUntil(
      [&] { return RequestsSince(*s_sim, "/proxy/user/examStatus", beforeRestart) >= 2; }, 240s))
      << "the completion page shows again; the client's log ends:\n"
      << testing_support::ClientLogEnd();
  testing_support::TakeScreen("left_answers_completion_after_restart");
  EXPECT_TRUE(testing_support::ProcessEventsUntil(
      [] { return KeptBy(*s_sim).answers.count("earlier-down") + KeptBy(*s_sim).answers.count("none-down") == 2; },
      60000))
      << "the earlier answers arrive in the background";

  const Kept kept = KeptBy(*s_sim);
  EXPECT_EQ(kept.submissions, 1) << "the work is submitted once";
  const std::map<std::string, int> attempts = UploadAttempts(*s_sim);
  for (const LeftAnswer& answer : kLeft) {
    SCOPED_TRACE(answer.uuid);
    const bool refused = answer.reply == std::string(kRefusedForGood);
    EXPECT_EQ(kept.answers.count(answer.uuid) ? kept.answers.at(answer.uuid) : 0, refused ? 0 : 1);
    if (refused) {
      EXPECT_EQ(attempts.at(answer.uuid), 1) << "not sent again after its refusal";
    }
    EXPECT_EQ(fs::exists(AudioFolder() / "unsent" / RecordName(answer)), refused);
    EXPECT_EQ(fs::exists(AudioFolder() / "unsent" / AudioName(answer)), refused);
    EXPECT_FALSE(fs::exists(AudioFolder() / RecordName(answer)));
  }
  for (const auto& [answer, times] : kept.answers) EXPECT_EQ(times, 1) << answer << " arrived once";
  second.Kill();
}

}  // namespace
