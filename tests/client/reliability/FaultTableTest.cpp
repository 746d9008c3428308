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

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "client/webpage/PackageRetry.h"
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

// How many of the page's heartbeats the client has answered, from its log:
// each request names the page function that its answer calls.
int HeartbeatsAnswered() {
  const std::string log = testing_support::ClientLog();
  // The request's parameter object is a JSON text inside the message.
  const std::string asked = R"(\"method\":\"heartbeat\",\"callBack\":\")";
  int answered = 0;
  for (std::size_t at = log.find(asked); at != std::string::npos; at = log.find(asked, at + 1)) {
    const std::size_t name = at + asked.size();
    const std::string callBack = log.substr(name, log.find("\\\"", name) - name);
    answered += log.find("400-CallJSFunc:" + callBack + " ") != std::string::npos;
  }
  return answered;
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

// When the simulator received each of `requests` (seconds, its clock).
std::vector<double> TimesOf(const std::vector<Json::Value>& requests) {
  std::vector<double> times;
  for (const Json::Value& request : requests) times.push_back(request["time"].asDouble());
  return times;
}

// How many of `times` (ascending) lie strictly between `from` and `to`.
std::size_t CountBetween(const std::vector<double>& times, double from, double to) {
  std::size_t count = 0;
  for (double t : times) count += t > from && t < to;
  return count;
}

// The most of `times` (ascending) that any span of `seconds` holds.
std::size_t MostWithin(const std::vector<double>& times, double seconds) {
  std::size_t most = 0;
  for (std::size_t first = 0, last = 0; last < times.size(); ++last) {
    while (times[last] - times[first] >= seconds) ++first;
    most = std::max(most, last - first + 1);
  }
  return most;
}

// A pause after a failed package: the page looks when told the pause is
// over, and while a download runs, every half second: a few works requests
// per pause, however long the pause.
constexpr std::size_t kWorksAskedPerPause = 10;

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

// A folder beside the program on a tmpfs of `kilobytes` (read-only with
// `readOnly`), in a mount namespace of this thread's own (the client, started
// from it, shares it; nothing outside the test sees it). Root only.
class SmallDisk {
 public:
  SmallDisk(const fs::path& folder, int kilobytes, bool readOnly = false) : m_folder(folder) {
    fs::create_directories(m_folder);
    m_mounted =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("lumova-small", m_folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, Options(kilobytes).c_str()) == 0;
  }
  ~SmallDisk() {
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return m_mounted; }
  // Space is freed: the disk grows (the client keeps its open folders).
  bool Grow(int kilobytes) {
    return mount("lumova-small", m_folder.c_str(), "tmpfs", MS_REMOUNT, Options(kilobytes).c_str()) == 0;
  }

 private:
  static std::string Options(int kilobytes) { return "size=" + std::to_string(kilobytes) + "k,mode=1733"; }
  fs::path m_folder;
  bool m_mounted = false;
};

void ClickMessageBoxOk() {
  testing_support::ClickScreen(testing_support::client_places::MessageBoxOk().x(),
                               testing_support::client_places::MessageBoxOk().y());
}

// Whether the client's message box shows on the screen: its grey face
// covers much of its place (300 x 250, centred).
bool MessageBoxShows() {
  const QRect box(testing_support::client_places::MessageBoxOk() - QPoint(139, 215), QSize(300, 250));
  return testing_support::CountColour(testing_support::TakeScreen(), QColor(0xEE, 0xEE, 0xEE), box, 1) >
         box.width() * box.height() / 4;
}
bool WaitForMessageBox(bool shows) {
  return testing_support::ProcessEventsUntil([&] { return MessageBoxShows() == shows; }, 60000);
}

// The size of the answer recordings in the Audio folder so far.
std::uintmax_t RecordedBytes() {
  std::uintmax_t bytes = 0;
  std::error_code ignored;
  for (fs::recursive_directory_iterator it(AudioFolder(), ignored), end; !ignored && it != end; it.increment(ignored)) {
    if (it->is_regular_file(ignored) && it->path().extension() == ".wav") bytes += it->file_size(ignored);
  }
  return bytes;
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
  ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return testing_support::HasKeyboard(client.Pid()); }, 60000))
      << "the login window never had the keyboard";
  const QImage step1 = testing_support::TakeScreen();
  testing_support::EnterLoginNumber(kStudent);
  ASSERT_TRUE(
      testing_support::ProcessEventsUntil([&] { return !RequestsTo(*s_sim, "/proxy/user/status").empty(); }, 60000));
  ASSERT_TRUE(testing_support::WaitForLoginStep2(step1, 60000)) << "the login window did not turn to its second step";
  // The keys reach the edit in the order they are made: Return comes after
  // the whole number.
  testing_support::RepeatLoginNumber(kStudent);
  testing_support::PressKey("Return");

  const std::string told = "提示:没有检测到录音设备！";
  ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return LogCount(told) == 1; }, 60000))
      << "the student is told at the start of the test";
  ASSERT_TRUE(WaitForMessageBox(true)) << "no message box";
  testing_support::TakeScreen("fault_no_microphone_device_test");
  ClickMessageBoxOk();
  // The headphones step, then the microphone step: the recording is refused
  // with the same words.
  std::vector<QRect> buttons;
  ASSERT_TRUE(testing_support::ProcessEventsUntil(
      [&] { return (buttons = testing_support::DeviceTestButtons(testing_support::TakeScreen())).size() == 1; },
      20000));
  // The login window went once the main window took over: the device test
  // is the client's only window.
  EXPECT_TRUE(testing_support::ProcessEventsUntil(
      [&] { return testing_support::CountVisibleWindows(client.Pid()) == 1; }, 20000))
      << "the client shows " << testing_support::CountVisibleWindows(client.Pid()) << " windows";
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
  ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return LogCount(told) == 2; }, 60000))
      << "told again when it would record";
  ASSERT_TRUE(WaitForMessageBox(true)) << "no message box";
  testing_support::TakeScreen("fault_no_microphone_test_recording");
  ClickMessageBoxOk();
  ASSERT_TRUE(WaitForMessageBox(false)) << "the message box stays";
  // The button clicked last keeps its hover colour until the mouse moves.
  testing_support::ParkMouse();
  EXPECT_TRUE(testing_support::ProcessEventsUntil([&] {
    return testing_support::DeviceTestButtons(testing_support::TakeScreen()).size() == 1;
  })) << "\"开始录音\" does not take clicks again";
  // Nothing lets the student on meanwhile (2 s).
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
    std::function<void(PrivateSoundServer&, SmallDisk*)> undo;
    const char16_t* told;
  };
  std::unique_ptr<testing_support::MicrophoneSpeech> voice;
  const Row rows[] = {
      {"no_microphone", Microphone::None, false, 0, nullptr,
       [&](PrivateSoundServer& sound, SmallDisk*) {
         EXPECT_TRUE(sound.PlugInMicrophone(Microphone::Pipe));
         voice = std::make_unique<testing_support::MicrophoneSpeech>("Good morning. My name is Tom.");
       },
       u"没有检测到录音设备！请检查麦克风后重新录音。"},
      {"silent_microphone", Microphone::Pipe, false, 0, nullptr,
       [&](PrivateSoundServer&, SmallDisk*) {
         voice = std::make_unique<testing_support::MicrophoneSpeech>("Good morning. My name is Tom.");
       },
       kRecordingNoSound},
      {"microphone_pulled_out", Microphone::Pipe, true, 0,
       [](PrivateSoundServer& sound) { EXPECT_TRUE(sound.RemoveMicrophone()); },
       [](PrivateSoundServer& sound, SmallDisk*) { EXPECT_TRUE(sound.RestoreMicrophone()); }, kRecordingDeviceLost},
      {"disk_full", Microphone::Pipe, true, 100, nullptr,
       [](PrivateSoundServer&, SmallDisk* disk) { EXPECT_TRUE(disk->Grow(20000)); }, kRecordingDiskFull},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    s_sim->Reset();
    testing_support::PrepareClientProgramFolder(s_sim->Port());
    PrivateSoundServer sound(row.microphone);
    ASSERT_TRUE(sound.Up());
    if (row.speech) voice = std::make_unique<testing_support::MicrophoneSpeech>("Good morning. My name is Tom.");
    std::unique_ptr<SmallDisk> disk;
    if (row.diskKilobytes > 0) {
      disk = std::make_unique<SmallDisk>(AudioFolder(), row.diskKilobytes);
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
      // Well into the answer: a second of sound is on the disk.
      EXPECT_TRUE(testing_support::ProcessEventsUntil([] { return RecordedBytes() > 16000u * 2; }, 60000))
          << "the answer records nothing";
      row.fault(sound);
    }
    const std::string told = "页面的媒体请求失败:" + Utf8(row.told);
    ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return LogCount(told) >= 1; }, 30000))
        << "the page is told; the client's log ends:\n"
        << testing_support::ClientLogEnd();
    EXPECT_FALSE(testing_support::WaitForPagePrimaryButton(10000).isEmpty()) << "\"重新录音\" is offered";
    testing_support::TakeScreen(std::string("fault_") + row.name);
    testing_support::ProcessEventsFor(2000);  // nothing is sent in 2 s
    EXPECT_EQ(Uploads(), 0u) << "nothing is sent as the answer";
    EXPECT_EQ(AnswerFilesKept(), std::vector<std::string>()) << "nothing is kept to be sent later";
    EXPECT_LT(RequestCount(*s_sim), 60u) << "the invigilator machine is not flooded";

    // The fault put right, the item is recorded again and arrives once.
    row.undo(sound, disk.get());
    const int toldBefore = LogCount(told);
    ASSERT_TRUE(testing_support::ClickPagePrimaryButton());  // 重新录音
    EXPECT_TRUE(testing_support::ProcessEventsUntil([&] { return Uploads() == 1; }, 60000))
        << "the answer recorded again arrives";
    testing_support::ProcessEventsFor(2000);  // nothing more arrives in 2 s
    EXPECT_EQ(Uploads(), 1u);
    EXPECT_EQ(LogCount(told), toldBefore) << "the recording again was whole";
    client.Kill();
    voice.reset();
  }
}

// Heartbeats that trickle in a byte at a time: the window never waits for
// them, so it answers the student at once (the close button opens the
// exit dialog while a heartbeat trickles, before the client has answered
// the page's heartbeat) and the answer ends on time.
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
  EXPECT_TRUE(testing_support::ProcessEventsUntil(
      [&] { return testing_support::CountVisibleWindows(client.Pid()) > windows; }, 60000));
  EXPECT_EQ(HeartbeatsAnswered(), 0) << "the exit dialog waited for the heartbeat";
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

// A work package that fails, met at the start page with the student on the
// command line: the student is told why; the package is fetched again after
// pauses that grow and, when it cannot work, no more than six times; a
// download that stalls is ended and fetched again; a disk without room for
// the unpacked package is waited on, not filled again and again. Only a
// package that opens is reported as downloaded.
TEST_F(FaultTableTest, AFailingPackageIsFetchedAgainSparinglyAndTheStudentIsTold) {
  const fs::path program = testing_support::ClientProgramFolder();
  struct Row {
    const char* name;
    std::function<void()> fault;  // on the simulator, before the start
    fs::path smallDisk;           // a folder beside the program on a small disk
    int diskKilobytes;
    bool readOnly;
    const char16_t* told;   // what the start page says meanwhile
    std::size_t downloads;  // the package requests until it opens or is given up
    bool opens;             // the package opens in the end
    std::function<void(SmallDisk*)> undo;
  };
  // The works answer with an MD5 that no package has.
  const std::string works = testing_support::RunShell("curl -s 'http://127.0.0.1:" + s_sim->PortText() +
                                                      "/proxy/user/getUserWorks?userId=1001'");
  Json::Value wrongMd5;
  ASSERT_TRUE(JsonParse(works, wrongMd5) && wrongMd5["data"]["examData"].isObject()) << works;
  wrongMd5["data"]["examData"]["md5"] = "0123456789abcdef0123456789abcdef";
  Json::Value md5Fault(Json::objectValue);
  md5Fault["path"] = "/proxy/user/getUserWorks";
  md5Fault["mode"] = "json";
  md5Fault["value"] = wrongMd5;
  const Row rows[] = {
      {"md5_mismatch",
       [&] { s_sim->SetFault(JsonWriteCompact(md5Fault)); },
       {},
       0,
       false,
       u"试卷校验失败，请联系监考老师。",
       6,
       false,
       nullptr},
      {"read_only_folder", nullptr, program / "examdata", 1024, true, u"试卷下载失败，请联系监考老师。", 0, false,
       nullptr},
      {"silent_download",
       [] { s_sim->SetFault(R"({"path":"/proxy/package/downloadFile","mode":"stall","seconds":600,"count":1})"); },
       {},
       0,
       false,
       u"试卷下载失败，稍后自动重试……",
       2,
       true,
       nullptr},
      {"trickling_download",
       [] {
         s_sim->SetFault(
             R"({"path":"/proxy/package/downloadFile","mode":"slowbody","chunk":64,"pause":0.5,"count":1})");
       },
       {},
       0,
       false,
       u"试卷下载失败，稍后自动重试……",
       2,
       true,
       nullptr},
      {"no_room_to_unpack", nullptr, program / "Html" / "student" / "data", 64, false,
       u"磁盘空间不足，无法解开试卷，请联系监考老师。", 1, true,
       [](SmallDisk* disk) { EXPECT_TRUE(disk->Grow(20000)); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    s_sim->Reset();
    testing_support::PrepareClientProgramFolder(s_sim->Port());
    if (row.fault) row.fault();
    std::unique_ptr<SmallDisk> disk;
    if (row.diskKilobytes > 0) {
      disk = std::make_unique<SmallDisk>(row.smallDisk, row.diskKilobytes, row.readOnly);
      ASSERT_TRUE(disk->Mounted()) << "a small disk needs root";
    }
    ExamClientProcess client;
    ASSERT_TRUE(client.Start({kStudent}));
    const std::string told = Utf8(row.told);
    const std::string opened = Utf8(u"ParamType=1   strParam=成功啦");
    auto downloads = [] { return RequestsTo(*s_sim, "/proxy/package/downloadFile").size(); };
    auto reportedReady = [] {
      for (const Json::Value& request : RequestsTo(*s_sim, "/proxy/user/update/isDownload")) {
        if (request["query"].asString().find("301") != std::string::npos) return true;
      }
      return false;
    };
    // Given up after six failures: 2 + 4 + 8 + 16 + 32 s of pauses.
    ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return LogCount(told) >= 1; }, 240000))
        << "the student is told; the client's log ends:\n"
        << testing_support::ClientLogEnd();
    testing_support::TakeScreen(std::string("fault_package_") + row.name);
    if (row.undo) {
      // Waited on, not tried: the page looks twice more (each look asks for
      // the works twice) and nothing is unpacked onto the full disk.
      const std::size_t worksAsked = RequestsTo(*s_sim, "/proxy/user/getUserWorks").size();
      EXPECT_TRUE(testing_support::ProcessEventsUntil(
          [&] { return RequestsTo(*s_sim, "/proxy/user/getUserWorks").size() >= worksAsked + 4; }, 60000));
      EXPECT_EQ(LogCount(Utf8(u"资源包解压失败:")), 0) << "no unpacking while the disk is full";
      row.undo(disk.get());
    }
    if (row.opens) {
      EXPECT_TRUE(testing_support::ProcessEventsUntil([&] { return LogCount(opened) >= 1; }, 120000))
          << "the package opens; the client's log ends:\n"
          << testing_support::ClientLogEnd();
      EXPECT_TRUE(reportedReady());
      EXPECT_EQ(downloads(), row.downloads);
    } else {
      // Given up: the page looks again now and then (two looks here; each
      // asks for the works twice, for the exam and for the package check),
      // and no look fetches the package again.
      const std::size_t worksAsked = RequestsTo(*s_sim, "/proxy/user/getUserWorks").size();
      EXPECT_TRUE(testing_support::ProcessEventsUntil(
          [&] { return RequestsTo(*s_sim, "/proxy/user/getUserWorks").size() >= worksAsked + 4; }, 180000))
          << "the page looks again";
      EXPECT_EQ(downloads(), row.downloads) << "fetched six times at most";
      // What the invigilator machine saw, on its own clock: no fetch came
      // before the pause after the failure before it was over (2, 4, 8, 16,
      // 32 s), the page looked only a few times within a pause, and once
      // given up it looked once in each kGaveUpLook.
      const std::vector<double> fetched = TimesOf(RequestsTo(*s_sim, "/proxy/package/downloadFile"));
      const std::vector<double> works = TimesOf(RequestsTo(*s_sim, "/proxy/user/getUserWorks"));
      double pause = PackageRetry::kFirstPause.count() / 1000.0;
      for (std::size_t i = 1; i < fetched.size(); ++i, pause *= 2) {
        EXPECT_GE(fetched[i] - fetched[i - 1], pause - 0.2) << "the pause before fetch " << i + 1;
        EXPECT_LE(CountBetween(works, fetched[i - 1], fetched[i]), kWorksAskedPerPause)
            << "the looks within the pause before fetch " << i + 1;
      }
      const std::vector<double> lookedWhenGivenUp(works.begin() + static_cast<std::ptrdiff_t>(worksAsked), works.end());
      const double gaveUpLook = PackageRetry::kGaveUpLook.count() / 1000.0;
      EXPECT_LE(MostWithin(lookedWhenGivenUp, gaveUpLook - 1.0), 2u) << "one look in each pause when given up";
      EXPECT_EQ(LogCount(opened), 0);
      EXPECT_FALSE(reportedReady()) << "the package is not reported as downloaded";
    }
    EXPECT_LT(RequestsTo(*s_sim, "/proxy/user/getUserWorks").size(), 150u) << "the invigilator machine is not flooded";
    client.Kill();
  }
}

// The student on the command line while the invigilator machine is down
// (every connection closed unanswered): the start page says it retries, the
// client asks no more often than the page polls, and once the machine is
// back the student is logged in and the exam opens.
TEST_F(FaultTableTest, ACommandLineStartWaitsForTheInvigilatorMachineAndGoesOnWhenItIsBack) {
  s_sim->SetFault(R"({"path":"*","mode":"close"})");
  ExamClientProcess client;
  ASSERT_TRUE(client.Start({kStudent}));
  // The start page polls for the exam and hears no answer.
  ASSERT_TRUE(testing_support::ProcessEventsUntil(
      [] { return RequestsTo(*s_sim, "/proxy/user/getUserWorks").size() >= 3; }, 120000))
      << "the client's log ends:\n"
      << testing_support::ClientLogEnd();
  testing_support::TakeScreen("fault_invigilator_down_at_start");
  EXPECT_GE(LogCount(Utf8(u"无法连接监考机，稍后重新登录:") + kStudent), 1);
  EXPECT_TRUE(RequestsTo(*s_sim, "/proxy/package/downloadFile").empty());
  // The start page looks every 3 s; a look asks for the works twice and
  // tries the student's login once, and each request that finds the machine
  // down costs the first way's try and the second way's three. So in 15 s: at
  // most six looks of at most twelve connections each.
  const std::size_t asked = RequestCount(*s_sim);
  testing_support::ProcessEventsFor(15000);  // no more than that in 15 s
  EXPECT_LE(RequestCount(*s_sim) - asked, 6u * 12u) << "the invigilator machine is not flooded";

  s_sim->SetFault(R"({"path":"*","mode":"none"})");
  EXPECT_TRUE(
      testing_support::ProcessEventsUntil([] { return LogCount(Utf8(u"ParamType=1   strParam=成功啦")) >= 1; }, 120000))
      << "the exam opens; the client's log ends:\n"
      << testing_support::ClientLogEnd();
  EXPECT_EQ(LogCount(Utf8(u"监考机已连接，重新登录:") + kStudent), 1);
  EXPECT_NE(RequestsTo(*s_sim, "/proxy/user/getUserWorks").back()["query"].asString().find("userId=1001"),
            std::string::npos)
      << "the student's own works are asked for";
  EXPECT_FALSE(testing_support::WaitForPagePrimaryButton(60000).isEmpty()) << "the exam shows";
  testing_support::TakeScreen("fault_invigilator_back_exam_opens");
  client.Kill();
}

}  // namespace
