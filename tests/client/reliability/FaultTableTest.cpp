// Faults that a student cannot see, met by the built exam client as a
// classroom meets them: a PC without a microphone, a microphone that hears
// nothing or is pulled out in the middle of an answer, a disk that fills up
// while an answer is recorded, an invigilator machine that trickles its
// answers. The client runs from its program folder in the build against the
// invigilator simulator and a sound server of the test's own; the pages are
// driven with the real mouse. Each row: the student is told (the notice is
// kept as a screenshot in the test artifacts), nothing is reported as done
// that is not, and the invigilator machine is not flooded.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/audio/ZWaveRecorder.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ExamClientProcess;
using testing_support::InvigilatorSim;
using testing_support::PrivateSoundServer;
using Microphone = PrivateSoundServer::Microphone;

namespace {

constexpr char kStudent[] = "20230101";

std::string Utf8(const char16_t* text) { return text::Utf8FromUtf16(text); }

fs::path AudioFolder() { return testing_support::ClientProgramFolder() / "Audio"; }

// How many times the client's log holds `line` (a part of a line).
int LogCount(const std::string& line) {
  const std::string log = testing_support::ClientLog();
  int count = 0;
  for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
  return count;
}

// The requests the simulator recorded for `path`.
std::vector<Json::Value> RequestsTo(const InvigilatorSim& sim, const std::string& path) {
  Json::Value all;
  JsonParse(sim.RequestsJson(), all);
  std::vector<Json::Value> found;
  for (const Json::Value& request : all) {
    if (request["path"].asString() == path) found.push_back(request);
  }
  return found;
}

std::size_t RequestCount(const InvigilatorSim& sim) {
  Json::Value all;
  JsonParse(sim.RequestsJson(), all);
  return all.size();
}

// Files of the answers kept in the Audio folder: recordings, their MP3s and
// their upload records (anything the client would send later), not the
// student's settings kept there.
std::vector<std::string> AnswerFilesKept() {
  std::vector<std::string> kept;
  std::error_code ignored;
  for (fs::recursive_directory_iterator it(AudioFolder(), ignored), end; !ignored && it != end; it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.find("_submit.") == std::string::npos && !name.ends_with(".json")) {
      kept.push_back(name);
    }
  }
  return kept;
}

// The Audio folder on a tmpfs of `kilobytes`, in a mount namespace of this
// thread's own (the client, started from it, shares it; nothing outside the
// test sees it). Root only.
class SmallAudioDisk {
 public:
  explicit SmallAudioDisk(int kilobytes) {
    fs::create_directories(AudioFolder());
    m_mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("lumova-audio", AudioFolder().c_str(), "tmpfs", 0, Options(kilobytes).c_str()) == 0;
  }
  ~SmallAudioDisk() {
    if (m_mounted) umount2(AudioFolder().c_str(), MNT_DETACH);
  }
  bool Mounted() const { return m_mounted; }
  // Space is freed: the disk grows (the client keeps its open folders).
  bool Grow(int kilobytes) {
    return mount("lumova-audio", AudioFolder().c_str(), "tmpfs", MS_REMOUNT, Options(kilobytes).c_str()) == 0;
  }

 private:
  static std::string Options(int kilobytes) { return "size=" + std::to_string(kilobytes) + "k,mode=1733"; }
  bool m_mounted = false;
};

void ClickMessageBoxOk() {
  testing_support::ClickScreen(testing_support::client_places::MessageBoxOk().x(),
                               testing_support::client_places::MessageBoxOk().y());
}

class FaultTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing_support::GuiTestApp();
    // Chromium refuses its sandbox to root; the tests may run as root.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    s_uploads = std::make_unique<testing_support::TempDir>();
    s_sim = std::make_unique<InvigilatorSim>(std::vector<std::string>{"--upload-dir", s_uploads->Path().string()});
  }
  static void TearDownTestSuite() {
    s_sim.reset();
    s_uploads.reset();
  }
  void SetUp() override {
    s_sim->Reset();
    testing_support::PrepareClientProgramFolder(s_sim->Port());
  }

  static std::size_t Uploads() { return RequestsTo(*s_sim, "/proxy/listenfile/correct").size(); }

  static inline std::unique_ptr<testing_support::TempDir> s_uploads;
  static inline std::unique_ptr<InvigilatorSim> s_sim;
};

// A PC with speakers and no microphone: the device test says so whenever it
// would record, and the student cannot leave it for the exam.
TEST_F(FaultTableTest, WithoutAMicrophoneTheDeviceTestSaysSoAndDoesNotLetTheStudentOn) {
  PrivateSoundServer sound(Microphone::None);
  ASSERT_TRUE(sound.Up());
  ExamClientProcess client;
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(
      testing_support::ProcessEventsUntil([&] { return testing_support::HasVisibleWindow(client.Pid()); }, 30000))
      << "no login window";
  testing_support::ProcessEventsFor(1500);
  testing_support::EnterLoginNumber(kStudent);
  ASSERT_TRUE(
      testing_support::ProcessEventsUntil([&] { return !RequestsTo(*s_sim, "/proxy/user/status").empty(); }, 15000));
  testing_support::ProcessEventsFor(1000);
  testing_support::RepeatLoginNumber(kStudent);
  testing_support::ProcessEventsFor(300);
  testing_support::PressKey("Return");

  const std::string told = "提示:没有检测到录音设备！";
  ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return LogCount(told) == 1; }, 40000))
      << "the student is told at the start of the test";
  testing_support::ProcessEventsFor(1000);
  testing_support::TakeScreen("fault_no_microphone_device_test");
  ClickMessageBoxOk();
  // The headphones step, then the microphone step: the recording is refused
  // with the same words.
  std::vector<QRect> buttons;
  ASSERT_TRUE(testing_support::ProcessEventsUntil(
      [&] { return (buttons = testing_support::DeviceTestButtons(testing_support::TakeScreen())).size() == 1; },
      20000));
  testing_support::ClickScreen(buttons[0].center().x(), buttons[0].center().y());  // 能听到，下一步
  ASSERT_TRUE(testing_support::ProcessEventsUntil(
      [&] {
        const QImage screen = testing_support::TakeScreen();
        buttons = testing_support::DeviceTestButtons(screen);
        return buttons.size() == 1 && testing_support::DeviceTestButtons(screen, true).size() == 1;
      },
      20000))
      << "the microphone step";
  testing_support::ClickScreen(buttons[0].center().x(), buttons[0].center().y());  // 开始录音
  ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return LogCount(told) == 2; }, 20000))
      << "told again when it would record";
  testing_support::ProcessEventsFor(1000);
  testing_support::TakeScreen("fault_no_microphone_test_recording");
  ClickMessageBoxOk();
  // The button clicked last keeps its hover colour until the mouse moves.
  testing_support::ParkMouse();
  testing_support::ProcessEventsFor(2000);
  const QImage screen = testing_support::TakeScreen("fault_no_microphone_cannot_continue");
  EXPECT_EQ(testing_support::DeviceTestButtons(screen).size(), 1u) << "only \"开始录音\" is usable";
  EXPECT_EQ(testing_support::DeviceTestButtons(screen, true).size(), 1u) << "\"测试完成，继续>>\" is not";
  EXPECT_TRUE(RequestsTo(*s_sim, "/proxy/user/update/statusCode").empty()) << "the test is not reported done";
  EXPECT_TRUE(RequestsTo(*s_sim, "/proxy/listenfile/correct").empty());
}

// An answer that is not recorded whole, with the student on the command
// line (no device test): the page tells why and offers the item again;
// nothing of the answer is kept or sent. Once the fault is gone, the item
// recorded again arrives, once.
TEST_F(FaultTableTest, AnAnswerThatIsNotRecordedWholeIsToldAndRecordedAgain) {
  struct Row {
    const char* name;
    Microphone microphone;
    bool speech;        // the microphone hears the student from the start
    int diskKilobytes;  // the Audio folder's disk, 0: the build's own
    // What happens while the answer records; `undo` puts it right.
    std::function<void(PrivateSoundServer&)> fault;
    std::function<void(PrivateSoundServer&, SmallAudioDisk*)> undo;
    const char16_t* told;
  };
  std::unique_ptr<testing_support::MicrophoneSpeech> voice;
  const Row rows[] = {
      {"no_microphone", Microphone::None, false, 0, nullptr,
       [&](PrivateSoundServer& sound, SmallAudioDisk*) {
         EXPECT_TRUE(sound.PlugInMicrophone(Microphone::Pipe));
         voice = std::make_unique<testing_support::MicrophoneSpeech>("Good morning. My name is Tom.");
       },
       u"没有检测到录音设备！请检查麦克风后重新录音。"},
      {"silent_microphone", Microphone::Pipe, false, 0, nullptr,
       [&](PrivateSoundServer&, SmallAudioDisk*) {
         voice = std::make_unique<testing_support::MicrophoneSpeech>("Good morning. My name is Tom.");
       },
       kRecordingNoSound},
      {"microphone_pulled_out", Microphone::Pipe, true, 0,
       [](PrivateSoundServer& sound) { EXPECT_TRUE(sound.RemoveMicrophone()); },
       [](PrivateSoundServer& sound, SmallAudioDisk*) { EXPECT_TRUE(sound.RestoreMicrophone()); },
       kRecordingDeviceLost},
      {"disk_full", Microphone::Pipe, true, 100, nullptr,
       [](PrivateSoundServer&, SmallAudioDisk* disk) { EXPECT_TRUE(disk->Grow(20000)); }, kRecordingDiskFull},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    s_sim->Reset();
    testing_support::PrepareClientProgramFolder(s_sim->Port());
    PrivateSoundServer sound(row.microphone);
    ASSERT_TRUE(sound.Up());
    if (row.speech) voice = std::make_unique<testing_support::MicrophoneSpeech>("Good morning. My name is Tom.");
    std::unique_ptr<SmallAudioDisk> disk;
    if (row.diskKilobytes > 0) {
      disk = std::make_unique<SmallAudioDisk>(row.diskKilobytes);
      ASSERT_TRUE(disk->Mounted()) << "a small disk needs root";
    }
    ExamClientProcess client;
    ASSERT_TRUE(client.Start({kStudent}));

    // On through the exam until the first answer records.
    if (!testing_support::DrivePagesUntil([] { return LogCount("\"method\":\"recordaudio\"") >= 1; }, 120s)) {
      testing_support::TakeScreen(std::string("fault_") + row.name + "_not_reached");
      FAIL() << "the first answer never began; the client's log ends:\n" << testing_support::ClientLogEnd();
    }
    if (row.fault) {
      testing_support::ProcessEventsFor(2000);
      row.fault(sound);
    }
    const std::string told = "页面的媒体请求失败:" + Utf8(row.told);
    ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return LogCount(told) >= 1; }, 30000))
        << "the page is told; the client's log ends:\n"
        << testing_support::ClientLogEnd();
    EXPECT_FALSE(testing_support::WaitForPagePrimaryButton(10000).isEmpty()) << "\"重新录音\" is offered";
    testing_support::TakeScreen(std::string("fault_") + row.name);
    testing_support::ProcessEventsFor(2000);
    EXPECT_EQ(Uploads(), 0u) << "nothing is sent as the answer";
    EXPECT_EQ(AnswerFilesKept(), std::vector<std::string>()) << "nothing is kept to be sent later";
    EXPECT_LT(RequestCount(*s_sim), 60u) << "the invigilator machine is not flooded";

    // The fault put right, the item is recorded again and arrives once.
    row.undo(sound, disk.get());
    const int toldBefore = LogCount(told);
    ASSERT_TRUE(testing_support::ClickPagePrimaryButton());  // 重新录音
    EXPECT_TRUE(testing_support::ProcessEventsUntil([&] { return Uploads() == 1; }, 60000))
        << "the answer recorded again arrives";
    testing_support::ProcessEventsFor(2000);
    EXPECT_EQ(Uploads(), 1u);
    EXPECT_EQ(LogCount(told), toldBefore) << "the recording again was whole";
    client.Kill();
    voice.reset();
  }
}

// Heartbeats that trickle in a byte at a time: the window never waits for
// them, so it answers the student at once (the close button opens the
// exit dialog within a second while a heartbeat trickles) and the answer
// ends on time.
TEST_F(FaultTableTest, ATricklingHeartbeatHoldsNeitherTheWindowNorTheAnswer) {
  PrivateSoundServer sound(Microphone::Pipe);
  ASSERT_TRUE(sound.Up());
  testing_support::MicrophoneSpeech voice("Good morning. My name is Tom.");
  s_sim->SetFault(R"({"path":"/proxy/user/status","mode":"slowbody","chunk":1,"pause":0.9})");
  ExamClientProcess client;
  ASSERT_TRUE(client.Start({kStudent}));
  // The start page beats at once; the heartbeat then trickles for three
  // seconds (its limits as totals).
  ASSERT_TRUE(
      testing_support::ProcessEventsUntil([] { return !RequestsTo(*s_sim, "/proxy/user/status").empty(); }, 60000));
  const int windows = testing_support::CountVisibleWindows(client.Pid());
  testing_support::ClickScreen(testing_support::client_places::MainWindowClose().x(),
                               testing_support::client_places::MainWindowClose().y());
  const auto clicked = std::chrono::steady_clock::now();
  EXPECT_TRUE(testing_support::ProcessEventsUntil(
      [&] { return testing_support::CountVisibleWindows(client.Pid()) > windows; }, 5000));
  EXPECT_LT(std::chrono::steady_clock::now() - clicked, 1000ms) << "the exit dialog opens at once";
  testing_support::TakeScreen("fault_trickling_heartbeat_exit_dialog");
  testing_support::ClickScreen(testing_support::client_places::ExitPasswordCancel().x(),
                               testing_support::client_places::ExitPasswordCancel().y());
  ASSERT_TRUE(testing_support::ProcessEventsUntil(
      [&] { return testing_support::CountVisibleWindows(client.Pid()) == windows; }, 10000));

  ASSERT_TRUE(testing_support::DrivePagesUntil([] { return Uploads() == 1; }, 150s)) << "the first answer arrives";
  const Json::Value upload = RequestsTo(*s_sim, "/proxy/listenfile/correct")[0];
  const fs::path saved = s_uploads->Path() / upload["form"]["files"][0]["filename"].asString();
  const std::string samples = testing_support::RunShell("mpg123 -q -s '" + saved.string() + "' | wc -c");
  EXPECT_NEAR(std::stod(samples) / (16000.0 * 2), 5.5, 1.2) << "the five-second answer ended on time";
  client.Kill();
}

}  // namespace
