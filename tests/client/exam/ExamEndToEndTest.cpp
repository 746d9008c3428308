// A student takes the whole sample exam with the built client: the Lumova
// program from its program folder, the invigilator simulator, the private
// PulseAudio whose microphone hears spoken English, and the real mouse and
// keyboard on the real windows and pages. The simulator's record must then
// hold each answer once, as an MP3 of about the recorded length, one
// submission, and no request sent twice.

#include <gtest/gtest.h>

#include <json/value.h>

#include <QImage>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "foundation/json/Json.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/DesktopSession.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The sample exam (tools/invigilator/sample/exam_1001): five items and the
// seconds each answer is recorded for.
const std::map<std::string, int> kAnswerSeconds = {{"A1", 5}, {"A2", 5}, {"B1", 15}, {"C1", 6}, {"C2", 6}};

Json::Value Requests(const InvigilatorSim& sim) {
  Json::Value requests;
  JsonParse(sim.RequestsJson(), requests);
  return requests;
}

std::vector<Json::Value> RequestsTo(const InvigilatorSim& sim, const std::string& path) {
  std::vector<Json::Value> found;
  for (const Json::Value& request : Requests(sim)) {
    if (request["path"].asString() == path) found.push_back(request);
  }
  return found;
}

std::size_t CountTo(const InvigilatorSim& sim, const std::string& path) { return RequestsTo(sim, path).size(); }

std::size_t CountMatching(const InvigilatorSim& sim, const std::string& path, const std::string& query) {
  std::size_t count = 0;
  for (const Json::Value& request : RequestsTo(sim, path)) {
    count += request["query"].asString().find(query) != std::string::npos;
  }
  return count;
}

bool WaitForRequests(const InvigilatorSim& sim, const std::string& path, std::size_t count, int timeoutMs) {
  return ProcessEventsUntil([&] { return CountTo(sim, path) >= count; }, timeoutMs);
}

// The background of the exam page's row that counts a recording down.
const QColor kRecordingRow(0xFD, 0xEC, 0xEC);
// The completion page's mark.
const QColor kCompletionMark(0x3D, 0xBB, 0x7A);

// Watches the exam pages from a thread of its own, picture after picture,
// until it goes, and keeps what it saw of a recording: the recording row (its
// own pink) and whether a primary button showed beside it. A recording lasts
// a few seconds: waiting on the test's thread for it to show (between the
// screens the test takes for its clicks) may miss it on a loaded machine.
class RecordingWatch {
 public:
  RecordingWatch() : m_thread([this] { Watch(); }) {}
  ~RecordingWatch() { Stop(); }
  RecordingWatch(const RecordingWatch&) = delete;
  RecordingWatch& operator=(const RecordingWatch&) = delete;

  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  // Read once stopped.
  bool SawRow() const { return !m_firstRow.isNull(); }
  bool SawPrimaryButtonWithRow() const { return m_primaryWithRow; }
  const QImage& FirstRowPicture() const { return m_firstRow; }

 private:
  void Watch() {
    while (!m_stop) {
      const QImage page = GrabRootArea(client_places::PageArea());
      if (CountColour(page, kRecordingRow, page.rect(), 2) <= 20000) continue;
      if (m_firstRow.isNull()) m_firstRow = page;
      if (!FindColourBoxes(page, kPagePrimaryButton, page.rect(), 2000).empty()) m_primaryWithRow = true;
    }
  }

  std::atomic<bool> m_stop{false};
  QImage m_firstRow;
  bool m_primaryWithRow = false;
  std::thread m_thread;  // last: it starts once the fields are made
};

class ExamEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    // Chromium refuses its sandbox to root; the tests may run as root.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  }

  // Login window, step 1 (number and confirm) and step 2 (number again),
  // with the keyboard alone: each step's edit has the keyboard when it
  // shows, as on a PC without a window manager.
  void LogIn(const InvigilatorSim& sim) {
    ASSERT_TRUE(ProcessEventsUntil([&] { return HasVisibleWindow(m_client.Pid()); }, 30000)) << "no login window";
    ASSERT_TRUE(ProcessEventsUntil([&] { return HasKeyboard(m_client.Pid()); }, 30000))
        << "the login window never had the keyboard";
    const QImage step1 = TakeScreen("e2e_01_login");
    // The X server hands the keys to the window with the focus in the order
    // they are made: Return comes after the whole number.
    TypeText("20230101");
    PressKey("Return");
    ASSERT_TRUE(WaitForRequests(sim, "/proxy/user/status", 1, 15000)) << "the student was not looked up";
    // Step 2 takes the place of step 1 in the same window, its edit with
    // the keyboard.
    ASSERT_TRUE(WaitForLoginStep2(step1, 60000)) << "the login window did not turn to its second step";
    TakeScreen("e2e_02_login_confirm");
    TypeText("20230101");
    PressKey("Return");
    ASSERT_TRUE(WaitForRequests(sim, "/proxy/user/getUserWorks", 1, 20000)) << "no main window";
  }

  // The device test's usable buttons once `count` of them show (and, with
  // `disabledCount`, that many unusable ones), after the window has finished
  // what it does on its own.
  std::vector<QRect> WaitForDeviceTestButtons(std::size_t count, std::size_t disabledCount, const std::string& artifact,
                                              int timeoutMs = 30000) {
    std::vector<QRect> buttons;
    ProcessEventsUntil(
        [&] {
          const QImage screen = TakeScreen();
          buttons = DeviceTestButtons(screen);
          return buttons.size() == count && DeviceTestButtons(screen, true).size() == disabledCount;
        },
        timeoutMs);
    TakeScreen(artifact);
    return buttons;
  }

  // Headphones, then an eight-second test recording played back, then on.
  void PassDeviceTest(const InvigilatorSim& sim) {
    std::vector<QRect> buttons = WaitForDeviceTestButtons(1, 0, "e2e_03_device_headphones");
    ASSERT_EQ(buttons.size(), 1u) << "\"能听到，下一步\" alone";
    ClickScreen(buttons[0].center().x(), buttons[0].center().y());
    buttons = WaitForDeviceTestButtons(1, 1, "e2e_04_device_microphone");
    ASSERT_EQ(buttons.size(), 1u) << "\"开始录音\", and \"测试完成，继续>>\" not yet usable";
    ClickScreen(buttons[0].center().x(), buttons[0].center().y());
    // While the test recording runs and plays back, neither button is usable.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
          const QImage screen = TakeScreen();
          return DeviceTestButtons(screen).empty() && DeviceTestButtons(screen, true).size() == 2;
        },
        30000))
        << "the test recording did not start";
    TakeScreen("e2e_05_device_recording");
    EXPECT_EQ(sim.RequestsJson().find("statusCode=701"), std::string::npos);
    buttons = WaitForDeviceTestButtons(2, 0, "e2e_06_device_played_back", 40000);
    ASSERT_EQ(buttons.size(), 2u) << "\"测试完成，继续>>\" usable after the playback";
    ClickScreen(buttons[1].center().x(), buttons[1].center().y());
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return sim.RequestsJson().find("statusCode=701") != std::string::npos; }, 20000));
  }

  ExamClientProcess m_client;
};

TEST_F(ExamEndToEndTest, AStudentTakesTheWholeSampleExam) {
  TempDir uploads;
  // What the simulator received stays beside the screenshots.
  const fs::path record = BuildPath("test-artifacts") / "e2e_requests.jsonl";
  fs::create_directories(record.parent_path());
  fs::remove(record);
  InvigilatorSim sim({"--upload-dir", uploads.Path().string(), "--record", record.string()});
  PrepareClientProgramFolder(sim.Port());
  MicrophoneSpeech voice("Good morning. I like reading books at weekends. Last Saturday Lucy went to the park.");
  ASSERT_TRUE(m_client.Start());
  ASSERT_NO_FATAL_FAILURE(LogIn(sim));
  ASSERT_NO_FATAL_FAILURE(PassDeviceTest(sim));

  // The start page waits for the package, then the exam page opens, with
  // the keyboard: Return starts the exam without a click into the page.
  ASSERT_FALSE(WaitForPagePrimaryButton(60000).isEmpty()) << "the exam page never offered \"开始考试\"";
  QImage intro = TakeScreen("e2e_07_exam_intro");
  EXPECT_GE(CountTo(sim, "/proxy/package/downloadFile"), 1u);
  PressKey("Return");  // 开始考试
  // The page below its top bar (whose clock and upload status change on
  // their own) turns to the first part.
  const QRect below = client_places::PageArea().adjusted(0, 60, 0, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return ChangedPixels(intro, TakeScreen(), below) > 3000; }, 10000))
      << "Return did not start the exam: the page did not have the keyboard";

  // Part one: listen and repeat. The instruction is left with the keyboard.
  ASSERT_FALSE(WaitForPagePrimaryButton(10000).isEmpty());
  TakeScreen("e2e_08_part1_instruction");
  PressKey("Return");
  ASSERT_TRUE(WaitForRequests(sim, "/proxy/listenfile/correct", 1, 40000)) << "the first answer never arrived";
  TakeScreen("e2e_09_item1_done");
  ASSERT_TRUE(ClickPagePrimaryButton());  // 下一题
  // The second sentence: the student starts before its preparation ends.
  // The recording row (its own pink) shows while the recording runs, with no
  // primary action beside it.
  RecordingWatch watch;
  ASSERT_TRUE(ClickPagePrimaryButton(30000));  // 开始录音
  ASSERT_TRUE(WaitForRequests(sim, "/proxy/listenfile/correct", 2, 60000));
  watch.Stop();
  ASSERT_TRUE(watch.SawRow()) << "the page never showed the recording";
  SaveArtifact(watch.FirstRowPicture(), "e2e_10_item2_recording");
  EXPECT_FALSE(watch.SawPrimaryButtonWithRow()) << "a primary action while recording";
  ASSERT_TRUE(ClickPagePrimaryButton());  // 进入下一部分

  // Part two: reading aloud, started early, left with the keyboard.
  ASSERT_TRUE(ClickPagePrimaryButton());  // 开始本部分
  ASSERT_FALSE(WaitForPagePrimaryButton(30000).isEmpty()) << "the passage did not offer \"开始录音\"";
  TakeScreen("e2e_11_read_aloud");
  ASSERT_TRUE(ClickPagePrimaryButton());  // 开始录音
  ASSERT_TRUE(WaitForRequests(sim, "/proxy/listenfile/correct", 3, 40000));
  ASSERT_FALSE(WaitForPagePrimaryButton(10000).isEmpty());
  PressKey("Return");  // 进入下一部分

  // Part three: a picture and a passage, then two questions.
  ASSERT_TRUE(ClickPagePrimaryButton());  // 开始本部分
  QImage picture;
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return CountColour(picture = TakeScreen(), QColor(0xE8, 0x41, 0x3C), client_places::PageArea(), 8) > 400; },
      30000))
      << "the kite of the picture is visible";
  SaveArtifact(picture, "e2e_12_listen_answer");
  ASSERT_TRUE(WaitForRequests(sim, "/proxy/listenfile/correct", 4, 90000));
  ASSERT_TRUE(ClickPagePrimaryButton());  // 下一题
  ASSERT_TRUE(WaitForRequests(sim, "/proxy/listenfile/correct", 5, 60000));
  TakeScreen("e2e_13_last_item_done");
  ASSERT_TRUE(ClickPagePrimaryButton());  // 完成作答

  // Submission, confirmed with the keyboard.
  ASSERT_TRUE(ClickPagePrimaryButton());  // 提交试卷
  // The confirmation comes with its own primary button, which has the
  // keyboard.
  ASSERT_FALSE(WaitForPagePrimaryButton(30000).isEmpty()) << "no \"确定提交\"";
  TakeScreen("e2e_14_confirm_submission");
  PressKey("Return");  // 确定提交
  ASSERT_TRUE(WaitForRequests(sim, "/proxy/listenspeak/submit", 1, 60000)) << "no submission";
  // The completion page shows its mark (the program's icon in its green)
  // and no action.
  QImage completion;
  EXPECT_TRUE(ProcessEventsUntil(
      [&] {
        completion = TakeScreen();
        return !FindColourBoxes(completion, kCompletionMark, client_places::PageArea(), 5000).empty() &&
               FindColourBoxes(completion, kPagePrimaryButton, client_places::PageArea(), 2000).empty();
      },
      30000))
      << "the exam pages gave way to the completion page";
  SaveArtifact(completion, "e2e_15_completion_page");

  // The student leaves with his own password.
  ASSERT_TRUE(LeaveWithExitPassword(m_client.Pid(), "zx0101", "e2e_16_exit_dialog")) << "no exit-password dialog";
  EXPECT_EQ(m_client.WaitForExit(20000), 0) << "the exit password ends the client";

  // What the invigilator machine received.
  const std::vector<Json::Value> answerUploads = RequestsTo(sim, "/proxy/listenfile/correct");
  ASSERT_EQ(answerUploads.size(), kAnswerSeconds.size()) << sim.RequestsJson();
  std::set<std::string> sessions;
  for (const Json::Value& upload : answerUploads) {
    const Json::Value& form = upload["form"];
    sessions.insert(form["fields"]["sessionId"].asString());
    ASSERT_EQ(form["files"].size(), 1u);
    const std::string name = form["files"][0]["filename"].asString();
    EXPECT_EQ(fs::path(name).extension(), ".mp3") << name;
    const fs::path saved = uploads.Path() / fs::path(name).filename();
    ASSERT_TRUE(fs::exists(saved)) << name;
    const std::string refAnswer = form["fields"]["refAnswer"].asString();
    double seconds = testing_support::Mp3Seconds(saved);
    bool matched = false;
    for (const auto& [item, expected] : kAnswerSeconds) {
      if (std::abs(seconds - (expected + 0.5)) < 1.2) matched = true;
    }
    EXPECT_TRUE(matched) << name << " lasts " << seconds << " s";
  }
  EXPECT_EQ(sessions.size(), kAnswerSeconds.size()) << "each answer once";

  const std::vector<Json::Value> submissions = RequestsTo(sim, "/proxy/listenspeak/submit");
  ASSERT_EQ(submissions.size(), 1u);
  Json::Value body;
  ASSERT_TRUE(JsonParse(submissions[0]["body"].asString(), body));
  ASSERT_EQ(body["answers"].size(), kAnswerSeconds.size());
  for (const Json::Value& answer : body["answers"]) {
    EXPECT_EQ(sessions.count(answer["sessionId"].asString()), 1u) << "submitted answer was uploaded: " << answer;
  }

  // Nothing went out twice: one device report, one finish report, progress
  // only when it changed, heartbeats seconds apart.
  EXPECT_EQ(CountMatching(sim, "/proxy/user/update/statusCode", "statusCode=701"), 1u);
  EXPECT_EQ(CountTo(sim, "/proxy/user/update/isFinish"), 1u);
  const std::vector<Json::Value> progress = RequestsTo(sim, "/proxy/user/update/progress");
  EXPECT_GE(progress.size(), kAnswerSeconds.size());
  for (std::size_t i = 1; i < progress.size(); ++i) {
    EXPECT_NE(progress[i]["query"], progress[i - 1]["query"]) << "progress sent twice: " << progress[i]["query"];
  }
  const std::vector<Json::Value> heartbeats = RequestsTo(sim, "/proxy/user/status");
  EXPECT_GE(heartbeats.size(), 3u) << "the pages tell the invigilator machine that the student is there";
  for (std::size_t i = 1; i < heartbeats.size(); ++i) {
    EXPECT_GT(heartbeats[i]["time"].asDouble() - heartbeats[i - 1]["time"].asDouble(), 5.0) << "heartbeat twice";
  }
}

}  // namespace
