// The exam session's answer uploads against the invigilator simulator: the
// queued recording is encoded, posted as multipart form data, its
// failed-upload record kept until the upload succeeds, and the registered
// windows are told.

#include "client/session/SessionLogin.h"
#include "client/session/SessionPaths.h"
#include "client/session/ZUser.h"
#include "client/settings/ExitPassword.h"
#include "foundation/handoff/TextHandoffTable.h"
#include "foundation/json/Json.h"
#include "foundation/util/ModulePath.h"
#include "foundation/queue/CReqPack.h"
#include "platform/text/TextCodec.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::WaitFor;

// A disk as slow as a busy one: while set, every fsync of this process first
// waits this many milliseconds (and is counted).
std::atomic<int> g_flushDelayMs{0};
std::atomic<int> g_slowFlushes{0};

extern "C" int fsync(int fd) {
  if (const int delay = g_flushDelayMs.load()) {
    ++g_slowFlushes;
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  }
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

// A one-second 440 Hz tone as the recorder writes it.
std::string ToneWav() {
  std::vector<std::int16_t> samples(16000);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 440 * i / 16000.0));
  }
  return testing_support::MakeWav(testing_support::SampleBytes(samples), 16000, 1);
}

// A window whose handler counts WM_UPLOAD_COMPLETED and keeps the last id.
struct UploadWindow {
  UploadWindow() {
    widget = new QWidget();
    hwnd = RegisterWindow(widget, [this](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == WM_UPLOAD_COMPLETED && w == 1) {
        ++count;
        lastId = static_cast<int>(l);
      }
      return DefWindowProc(h, message, w, l);
    });
  }
  ~UploadWindow() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  QWidget* widget = nullptr;
  HWND hwnd = nullptr;
  int count = 0;
  int lastId = 0;
};

class ZUserTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing_support::GuiTestApp();
    s_uploads = std::make_unique<testing_support::TempDir>();
    s_sim = std::make_unique<testing_support::InvigilatorSim>(
        std::vector<std::string>{"--upload-dir", s_uploads->Path().string()});
    testing_support::WriteBytes(
        ProgramFile("ProxyConfigInfo.json"),
        "{\"ServerAPIIP\":\"127.0.0.1\",\"ServerAPIPort\":\"" + s_sim->PortText() + "\",\"exitPwd\":\"room7\"}");
    LoginByUserId(u"20230101");
    TheUser().SetWorkId(u"W1001");
    TheUser().SetRetryDelayMs(200);
  }
  static void TearDownTestSuite() {
    fs::remove(ProgramFile("ProxyConfigInfo.json"));
    fs::remove_all(ProgramFile("Audio"));
    s_sim.reset();
    s_uploads.reset();
  }
  void SetUp() override {
    s_sim->Reset();
    fs::remove_all(ProgramFile("Audio"));
    fs::create_directories(AudioDir());
  }

  static fs::path ProgramFile(const char* name) { return fs::path(Utf8(GetModuleDir())) / name; }
  // The student's own Audio folder (the test's user is the student).
  static fs::path AudioDir() { return testing_support::StudentFolder(fs::path(Utf8(GetModuleDir())), "Audio"); }

  // The answer of the sample work with `uuid`, its audio at `audioFile`.
  static sAnswerAudio SampleAnswer(const char16_t* uuid, const CString& audioFile) {
    sAnswerAudio answer;
    answer.UUID = uuid;
    answer.versionId = u"12";
    answer.parentVersionId = u"10";
    answer.CorrectionRule = u"I like reading.";
    answer.scores = 10;
    answer.AudioFile = audioFile;
    return answer;
  }

  // An answer whose recording lies in the Audio folder, as the upload
  // request's JSON.
  static CString AnswerRequest(const char16_t* uuid, const std::string& wavBytes, CString* wavPath) {
    *wavPath = AnswerRecordingPath(TheUser().GetWorkId(), TheUser().GetUserId(), uuid, 1700000000);
    if (!wavBytes.empty()) testing_support::WriteBytes(fs::path(Utf8(*wavPath)), wavBytes);
    return AnswerAudioToJson(SampleAnswer(uuid, *wavPath));
  }

  static Json::Value Uploads() {
    Json::Value all, uploads(Json::arrayValue);
    EXPECT_TRUE(JsonParse(s_sim->RequestsJson(), all));
    for (const Json::Value& r : all) {
      if (r["path"].asString() == "/proxy/listenfile/correct") uploads.append(r);
    }
    return uploads;
  }

  static std::vector<fs::path> AudioFolderFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(AudioDir())) files.push_back(entry.path());
    return files;
  }

  static inline std::unique_ptr<testing_support::TempDir> s_uploads;
  static inline std::unique_ptr<testing_support::InvigilatorSim> s_sim;
};

TEST_F(ZUserTest, LoginByNumber) {
  EXPECT_EQ(TheUser().GetUserId(), u"1001");
  EXPECT_EQ(TheUser().GetRealName(), u"张小明");
  EXPECT_EQ(TheUser().GetExitPassword(), u"zx0101");
  EXPECT_EQ(TheUser().GetUserDetail().userIdText, u"1001");
  EXPECT_TRUE(IsExitPasswordAccepted(u"zx0101", TheUser().GetUserId(), TheUser().GetExitPassword()));
}

TEST_F(ZUserTest, AnUnknownNumberLeavesNoUserAndTheSettingsPasswordApplies) {
  LoginByUserId(u"99999999");
  EXPECT_TRUE(TheUser().GetUserId().IsEmpty());
  EXPECT_TRUE(IsExitPasswordAccepted(u"room7", TheUser().GetUserId(), TheUser().GetExitPassword()));
  EXPECT_FALSE(IsExitPasswordAccepted(u"zx0101", TheUser().GetUserId(), TheUser().GetExitPassword()));
  LoginByUserId(u"20230101");
  EXPECT_EQ(TheUser().GetUserId(), u"1001");
}

// A command-line login that the invigilator machine did not answer is tried
// again (and then succeeds) once the machine is back; one it answered, even
// with a refusal, is settled and not asked again.
TEST_F(ZUserTest, ACommandLineLoginIsTriedAgainOnlyWhenTheMachineDidNotAnswer) {
  struct Row {
    const char* fault;  // on getUserInfo during the first attempt
    const char* number;
    bool triedAgain;
  };
  const Row rows[] = {
      {R"("mode":"close")", "20230101", true},
      {R"("mode":"fail")", "20230101", true},
      {R"("mode":"raw","body":"<html>502 Bad Gateway</html>")", "20230101", true},
      {R"("mode":"wrongtypes")", "20230101", true},
      {R"("mode":"error","ret":1,"errcode":404,"msg":"获取用户信息失败")", "20230101", false},
      {R"("mode":"none")", "99999999", false},
  };
  auto userInfoRequests = [] {
    Json::Value all;
    EXPECT_TRUE(JsonParse(s_sim->RequestsJson(), all));
    int count = 0;
    for (const Json::Value& r : all) count += r["path"].asString() == "/proxy/user/getUserInfo";
    return count;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    s_sim->Reset();
    s_sim->SetFault(std::string(R"({"path":"/proxy/user/getUserInfo",)") + row.fault + "}");
    LoginByUserId(CString(text::Utf16FromUtf8(row.number)));
    EXPECT_TRUE(TheUser().GetUserId().IsEmpty());
    s_sim->SetFault(R"({"path":"/proxy/user/getUserInfo","mode":"none"})");
    const int asked = userInfoRequests();
    CompletePendingLogin();
    EXPECT_EQ(userInfoRequests() > asked, row.triedAgain);
    EXPECT_EQ(TheUser().GetUserId(), row.triedAgain ? u"1001" : u"");
    CompletePendingLogin();
    EXPECT_EQ(userInfoRequests(), asked + (row.triedAgain ? 1 : 0)) << "settled after one answer";
  }
  LoginByUserId(u"20230101");
  EXPECT_EQ(TheUser().GetUserId(), u"1001");
}

TEST_F(ZUserTest, AQueuedRecordingIsEncodedPostedAndCleanedUp) {
  UploadWindow window;
  TheUser().RegisterWindow(window.hwnd);
  CString wav;
  CReqPack request(kRequestUploadAnswer, AnswerRequest(u"a b", ToneWav(), &wav));
  TheUser().HandleRequest(&request);

  const Json::Value uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  const Json::Value& form = uploads[0]["form"];
  EXPECT_EQ(uploads[0]["query"].asString(), "userid=1001&sessionId=a%20b&appVersionId=");
  EXPECT_EQ(form["fields"]["sessionId"].asString(), "ab");
  EXPECT_EQ(form["fields"]["refScore"].asString(), "10.00");
  EXPECT_EQ(form["fields"]["refAnswer"].asString(), "I like reading.");
  const std::string name = form["files"][0]["filename"].asString();
  EXPECT_EQ(name, "W1001_1001_a b_1700000000.mp3");
  // The uploaded file is a real MP3 of about one second.
  int status = -1;
  const std::string info = testing_support::RunShell(
      "mpg123 -t -v '" + (s_uploads->Path() / "W1001_1001_a_b_1700000000.mp3").string() + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_NE(info.find("cbr64 16000 mono"), std::string::npos) << info;

  EXPECT_TRUE(AudioFolderFiles().empty()) << "WAV, MP3 and record are gone";
  EXPECT_EQ(TheUser().GetUploadsInProgressCount(), 0);
  ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return window.count == 1; }));
  CString versionId;
  EXPECT_TRUE(TheTextHandoffTable().Take(window.lastId, versionId));
  EXPECT_EQ(versionId, u"12");
  TheUser().UnregisterWindow(window.hwnd);
}

TEST_F(ZUserTest, ThreeFailuresThenSuccessLeaveOneUploadAndNoRecord) {
  s_sim->SetFault(R"({"path":"/proxy/listenfile/correct","mode":"error","msg":"评分服务忙","count":3})");
  CString wav;
  CReqPack request(kRequestUploadAnswer, AnswerRequest(u"U-3", ToneWav(), &wav));
  TheUser().HandleRequest(&request);  // fails once, then waits and re-queues

  const fs::path record = AudioDir() / "W1001_1001_U-3_12.config";
  ASSERT_TRUE(fs::exists(record)) << "written at the first failure";
  Json::Value recorded;
  ASSERT_TRUE(JsonParse(testing_support::ReadBytes(record), recorded));
  EXPECT_EQ(recorded["UUID"].asString(), "U-3");
  EXPECT_EQ(recorded["AudioFile"].asString(), Utf8(Mp3PathOf(wav)));
  EXPECT_EQ(TheUser().GetUploadsInProgressCount(), 1);

  ASSERT_TRUE(WaitFor([] { return TheUser().GetUploadsInProgressCount() == 0; }, 20s));
  const Json::Value uploads = Uploads();
  EXPECT_EQ(uploads.size(), 4u);
  EXPECT_FALSE(fs::exists(record));
  EXPECT_TRUE(AudioFolderFiles().empty());
}

// An answer the invigilator machine does not take waits as an MP3 of the
// student's own, readable by him alone, in his own Audio folder where his
// upload record names it (nothing of it in the folder students share), and
// is sent from there once the machine takes it.
TEST_F(ZUserTest, AnAnswerNotTakenWaitsAsTheStudentsOwnMp3InHisOwnFolder) {
  s_sim->SetFault(R"({"path":"/proxy/listenfile/correct","mode":"error","msg":"评分服务忙","count":1000000})");
  CString wav;
  CReqPack request(kRequestUploadAnswer, AnswerRequest(u"U-9", ToneWav(), &wav));
  TheUser().HandleRequest(&request);

  const fs::path mp3 = AudioDir() / "W1001_1001_U-9_1700000000.mp3";
  // Checked in a function of its own, so that the machine takes answers
  // again below whatever it finds.
  [&] {
    struct stat st {};
    ASSERT_EQ(lstat(mp3.c_str(), &st), 0) << "no MP3 in his own folder";
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(fs::exists(fs::path(Utf8(wav)))) << "the recording became the MP3";
    Json::Value recorded;
    ASSERT_TRUE(JsonParse(testing_support::ReadBytes(AudioDir() / "W1001_1001_U-9_12.config"), recorded));
    EXPECT_EQ(recorded["AudioFile"].asString(), mp3.string());
    for (const auto& entry : fs::directory_iterator(ProgramFile("Audio"))) {
      EXPECT_EQ(entry.path(), AudioDir()) << "in the shared folder";
    }
  }();

  s_sim->Reset();
  ASSERT_TRUE(WaitFor([] { return TheUser().GetUploadsInProgressCount() == 0; }, 30s));
  Json::Value held;
  ASSERT_TRUE(JsonParse(s_sim->HeldJson(), held));
  std::vector<std::string> taken;
  for (const Json::Value& upload : held["uploads"]) {
    if (upload["sessionId"].asString() == "U-9") taken.push_back(upload["filename"].asString());
  }
  EXPECT_EQ(taken, std::vector<std::string>{mp3.filename().string()});
  EXPECT_TRUE(AudioFolderFiles().empty());
}

TEST_F(ZUserTest, AnUploadWhoseAudioIsGoneIsDroppedAndDoesNotBlockLaterOnes) {
  CString wav;
  CReqPack gone(kRequestUploadAnswer, AnswerRequest(u"gone", "", &wav));
  const auto start = std::chrono::steady_clock::now();
  TheUser().HandleRequest(&gone);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "no retry wait";
  EXPECT_EQ(Uploads().size(), 0u);
  EXPECT_EQ(TheUser().GetUploadsInProgressCount(), 0);

  CReqPack next(kRequestUploadAnswer, AnswerRequest(u"next", ToneWav(), &wav));
  TheUser().HandleRequest(&next);
  EXPECT_EQ(Uploads().size(), 1u);
}

TEST_F(ZUserTest, AWavThatCannotBeEncodedIsUploadedItselfAndLeavesNoMp3) {
  CString wav;
  CReqPack request(kRequestUploadAnswer, AnswerRequest(u"bad", "this is not a RIFF file", &wav));
  TheUser().HandleRequest(&request);
  const Json::Value uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0]["form"]["files"][0]["filename"].asString(), "W1001_1001_bad_1700000000.wav");
  EXPECT_TRUE(AudioFolderFiles().empty());
}

TEST_F(ZUserTest, MalformedRequestsAreRefused) {
  CString shown;
  CString failure;
  TheUser().SetErrorNotice([&](const CString& text) { shown = text; });
  EXPECT_FALSE(TheUser().StartAnswerRecording(u"{not json", failure));
  EXPECT_EQ(shown, u"录音请求格式错误：\n{not json");
  EXPECT_EQ(failure, u"录音请求格式错误");
  const CString escaping =
      u"{\"UUID\":\"..\\\\x\",\"versionId\":\"1\",\"parentVersionId\":\"0\",\"CorrectionRule\":\"\",\"scores\":0}";
  shown.Empty();
  EXPECT_FALSE(TheUser().StartAnswerRecording(escaping, failure));
  EXPECT_EQ(shown, u"录音请求格式错误：\n" + escaping);
  EXPECT_TRUE(AudioFolderFiles().empty()) << "nothing of a refused answer is kept";
  TheUser().SetErrorNotice(nullptr);

  CReqPack request(kRequestUploadAnswer, escaping);
  TheUser().HandleRequest(&request);  // dropped, not retried
  CReqPack junk(kRequestUploadAnswer, u"[]");
  TheUser().HandleRequest(&junk);
  EXPECT_EQ(Uploads().size(), 0u);
}

TEST_F(ZUserTest, AWindowThatIsGoneIsSkipped) {
  UploadWindow kept, gone;
  TheUser().RegisterWindow(kept.hwnd);
  TheUser().RegisterWindow(gone.hwnd);
  DestroyWindow(gone.hwnd);  // without unregistering
  TheUser().BroadcastUploadDone(77);
  ASSERT_TRUE(testing_support::ProcessEventsUntil([&] { return kept.count == 1; }));
  testing_support::ProcessEventsFor(100);
  EXPECT_EQ(kept.lastId, 77);
  EXPECT_EQ(gone.count, 0);
  TheUser().UnregisterWindow(kept.hwnd);
  TheUser().UnregisterWindow(gone.hwnd);
}

TEST_F(ZUserTest, ARecordingFromTheMicrophoneIsUploaded) {
  if (!getenv("LUMOVA_TEST_MIC_FIFO")) GTEST_SKIP() << "no test microphone";
  CString failure;
  ASSERT_TRUE(TheUser().StartAnswerRecording(
      u"{\"UUID\":\"MIC-1\",\"versionId\":\"12\",\"parentVersionId\":\"10\",\"CorrectionRule\":\"r\",\"scores\":5}",
      failure));
  std::thread feeder([] {
    for (int i = 0; i < 10; ++i) {
      testing_support::FeedMicrophone(testing_support::ConstantSamples(3000, 1600));
      std::this_thread::sleep_for(100ms);
    }
  });
  feeder.join();
  EXPECT_EQ(TheUser().QueueAnswerUpload(), CString());
  ASSERT_TRUE(WaitFor([] { return Uploads().size() == 1; }, 20s));
  ASSERT_TRUE(WaitFor([] { return TheUser().GetUploadsInProgressCount() == 0; }, 20s));
  const std::string name = Uploads()[0]["form"]["files"][0]["filename"].asString();
  EXPECT_EQ(name.rfind("W1001_1001_MIC-1_", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".mp3");
  EXPECT_GT(Uploads()[0]["form"]["files"][0]["size"].asInt(), 1000);
}

// The page's time for an answer runs from its request. A disk slow to keep
// the answer's record (a class of thirty writing at once) must not cost the
// answer its first words: the microphone hears the student meanwhile.
TEST_F(ZUserTest, ASlowDiskCostsTheAnswerNoneOfItsTime) {
  if (!getenv("LUMOVA_TEST_MIC_FIFO")) GTEST_SKIP() << "no test microphone";
  testing_support::MicrophoneSpeech voice("Good morning. I like reading books.");
  const auto asked = std::chrono::steady_clock::now();
  g_flushDelayMs = 1500;
  CString failure;
  const bool started = TheUser().StartAnswerRecording(
      u"{\"UUID\":\"SLOW-1\",\"versionId\":\"12\",\"parentVersionId\":\"10\",\"CorrectionRule\":\"r\",\"scores\":5}",
      failure);
  g_flushDelayMs = 0;
  ASSERT_TRUE(started) << Utf8(failure);
  EXPECT_GE(g_slowFlushes.load(), 1) << "the answer's record waited for the slow disk";
  std::this_thread::sleep_until(asked + 3s);
  EXPECT_EQ(TheUser().QueueAnswerUpload(), CString());
  ASSERT_TRUE(WaitFor([] { return Uploads().size() == 1; }, 20s));
  const std::string name = Uploads()[0]["form"]["files"][0]["filename"].asString();
  EXPECT_GT(testing_support::Mp3Seconds(s_uploads->Path() / fs::path(name).filename()), 2.5)
      << "the answer lasts the time the page gave it";
  ASSERT_TRUE(WaitFor([] { return TheUser().GetUploadsInProgressCount() == 0; }, 20s));
}

// An answer is reported (queued, later uploaded) only when it was recorded
// whole from a microphone; otherwise the student hears why, and nothing of
// it stays to be sent as an answer: neither its audio nor its record. A
// sound server of the test's own, shaped as the row says.
TEST_F(ZUserTest, OnlyAWholeRecordingFromAMicrophoneBecomesAnAnswer) {
  using Microphone = testing_support::PrivateSoundServer::Microphone;
  struct Case {
    const char* name;
    Microphone microphone;
    bool speech;              // the microphone hears someone speak
    bool pulledOut;           // the microphone goes away while it records
    const char16_t* failure;  // empty: the answer is queued
  } const cases[] = {
      {"speakers only", Microphone::None, false, false, u"没有检测到录音设备！请检查麦克风后重新录音。"},
      {"a microphone that hears nothing", Microphone::Pipe, false, false, kRecordingNoSound},
      {"a microphone pulled out while it records", Microphone::Pipe, true, true, kRecordingDeviceLost},
      {"a microphone that hears the student", Microphone::Pipe, true, false, u""},
  };
  const CString request =
      u"{\"UUID\":\"WHOLE-1\",\"versionId\":\"12\",\"parentVersionId\":\"10\",\"CorrectionRule\":\"r\",\"scores\":5}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s_sim->Reset();
    testing_support::PrivateSoundServer server(c.microphone);
    ASSERT_TRUE(server.Up());
    std::unique_ptr<testing_support::MicrophoneSpeech> voice;
    if (c.speech) voice = std::make_unique<testing_support::MicrophoneSpeech>("Good morning. I like reading books.");
    CString failure;
    if (TheUser().StartAnswerRecording(request, failure)) {
      std::this_thread::sleep_for(1500ms);
      if (c.pulledOut) {
        ASSERT_TRUE(server.RemoveMicrophone());
        EXPECT_TRUE(WaitFor([] { return TheUser().HasRecordingFailed(); }, 10s)) << "the loss is seen at once";
      }
      failure = TheUser().QueueAnswerUpload();
    }
    EXPECT_EQ(Utf8(failure), Utf8(c.failure));
    if (*c.failure != u'\0') {
      EXPECT_TRUE(AudioFolderFiles().empty()) << "nothing of the answer stays";
      EXPECT_EQ(TheUser().GetUploadsInProgressCount(), 0);
      continue;
    }
    ASSERT_TRUE(WaitFor([] { return Uploads().size() == 1; }, 20s));
    EXPECT_TRUE(WaitFor([] { return TheUser().GetUploadsInProgressCount() == 0; }, 20s));
  }
  testing_support::ProcessEventsFor(200);
  EXPECT_EQ(Uploads().size(), 1u) << "only the whole answer was sent";
}

TEST_F(ZUserTest, ShuttingDownEndsTheRetryWaitAtOnce) {
  s_sim->SetFault(R"({"path":"/proxy/listenfile/correct","mode":"error","msg":"busy"})");
  auto session = std::make_unique<ZUser>();
  session->SetRetryDelayMs(50);
  CString wav;
  CReqPack request(kRequestUploadAnswer, AnswerRequest(u"stop", ToneWav(), &wav));
  session->HandleRequest(&request);  // queues the retry
  session->SetRetryDelayMs(60000);
  ASSERT_TRUE(WaitFor([] { return Uploads().size() >= 2; }, 10s)) << "the worker retried";
  const auto start = std::chrono::steady_clock::now();
  session.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// A session as the client makes it waits its full pause before it tries a
// failed upload again: every PC of the room retrying at once would flood an
// invigilator machine whose scoring is down. The attempts are counted over a
// measured span; a busy machine can only make the pause longer, so only its
// lower bound, half the shipped ten seconds, is checked.
TEST_F(ZUserTest, AFailedUploadIsTriedAgainOnlyAfterItsPause) {
  s_sim->SetFault(R"({"path":"/proxy/listenfile/correct","mode":"error","msg":"busy"})");
  auto session = std::make_unique<ZUser>();
  CString wav;
  CReqPack request(kRequestUploadAnswer, AnswerRequest(u"pause", ToneWav(), &wav));
  const auto start = std::chrono::steady_clock::now();
  // Fails, waits its pause and hands the retry to the session's worker.
  std::thread first([&] { session->HandleRequest(&request); });
  const bool retried = WaitFor([] { return Uploads().size() >= 2; }, 60s);
  const auto span = std::chrono::steady_clock::now() - start;
  const int attempts = static_cast<int>(Uploads().size());
  first.join();
  session.reset();
  EXPECT_TRUE(retried) << "the upload is tried again";
  EXPECT_LE(attempts, 1 + static_cast<int>(span / 5s))
      << attempts << " attempts in " << std::chrono::duration_cast<std::chrono::milliseconds>(span).count() << " ms";
}

// An upload names the audio it sends and then deletes: only a file of the
// student's own in his own Audio folder is taken. Anything else a record
// names (a file in his home, a device, a path out of the folder, a link) is
// neither sent nor deleted, and the upload does not hold up the others.
TEST_F(ZUserTest, OnlyTheStudentsOwnRecordingIsSentAndDeleted) {
  testing_support::TempDir home;
  const fs::path thesis = home / "thesis.txt";
  testing_support::WriteBytes(thesis, "my thesis");
  fs::create_symlink(thesis, AudioDir() / "W1001_1001_link_1700000000.mp3");
  const std::string escaping = (AudioDir() / ".." / fs::path(AudioDir()).filename() / "x.mp3").string();
  testing_support::WriteBytes(escaping, "ID3 own file, named the long way");
  for (const std::string& named : {thesis.string(), std::string("/dev/null"), escaping,
                                   (AudioDir() / "W1001_1001_link_1700000000.mp3").string()}) {
    SCOPED_TRACE(named);
    const CString request = AnswerAudioToJson(SampleAnswer(u"EVIL1", CString(text::Utf16FromUtf8(named))));
    EXPECT_TRUE(TheUser().UploadFileByProxy(request)) << "done with, not retried";
  }
  EXPECT_TRUE(Uploads().empty());
  EXPECT_EQ(testing_support::ReadBytes(thesis), "my thesis");
  EXPECT_TRUE(fs::exists(escaping));
  EXPECT_TRUE(fs::is_symlink(AudioDir() / "W1001_1001_link_1700000000.mp3"));
  EXPECT_EQ(TheUser().GetUploadsInProgressCount(), 0);
}

// What a killed run leaves in Audio: the records of answers not uploaded yet
// with a recording cut short (sizes 0 in its header), a recording whose
// conversion was cut short (a temporary MP3), an MP3 whose upload failed
// and one recorded before the work's id was known. The next login queues
// them again; those of the current work count as uploads in progress at
// once, and all reach the invigilator machine exactly once each.
TEST_F(ZUserTest, AnswersAnEarlierRunLeftAreQueuedAgainAndArriveOnce) {
  auto writeRecord = [](const char16_t* uuid, const CString& audio, const CString& user = u"1001",
                        const CString& work = u"W1001") {
    sAnswerAudio answer = SampleAnswer(uuid, Mp3PathOf(audio));
    answer.CorrectionRule = u"答案";  // records are written in the ANSI code page
    const CString path = AnswerRecordPath(work, user, answer);
    testing_support::WriteBytes(fs::path(Utf8(path)), text::AnsiFromUtf16(AnswerAudioToJson(answer).Str()));
    return fs::path(Utf8(path));
  };
  auto wavFor = [](const char16_t* uuid, const CString& user = u"1001") {
    return AnswerRecordingPath(u"W0999", user, uuid, 1700000000);
  };
  // Killed while recording: the samples are there, the sizes are not.
  const CString cut = wavFor(u"kill-rec");
  std::string wav = ToneWav();
  wav.replace(4, 4, std::string(4, '\0'));
  wav.replace(40, 4, std::string(4, '\0'));
  testing_support::WriteBytes(fs::path(Utf8(cut)), wav);
  writeRecord(u"kill-rec", cut);
  // Killed while converting: a whole WAV and a part of an MP3 beside it.
  const CString converting = wavFor(u"kill-enc");
  testing_support::WriteBytes(fs::path(Utf8(converting)), ToneWav());
  testing_support::WriteBytes(fs::path(Utf8(Mp3PathOf(converting)) + ".tmp0123456789abcdef"), "ID3 half");
  writeRecord(u"kill-enc", converting);
  // The upload failed: the MP3 waits.
  const CString failed = Mp3PathOf(wavFor(u"failed"));
  testing_support::WriteBytes(fs::path(Utf8(failed)), "ID3 an earlier MP3");
  writeRecord(u"failed", failed);
  // Recorded before the work's id was known: its record's name begins with
  // the separator.
  const CString early = Mp3PathOf(AnswerRecordingPath(u"", u"1001", u"early", 1700000000));
  testing_support::WriteBytes(fs::path(Utf8(early)), "ID3 an answer of no work yet");
  writeRecord(u"early", early, u"1001", u"");
  // Left alone: another student's answer, a submission cache, a broken file.
  const CString others = wavFor(u"other", u"1002");
  testing_support::WriteBytes(fs::path(Utf8(others)), ToneWav());
  const fs::path othersRecord = writeRecord(u"other", others, u"1002");
  const fs::path cache = AudioDir() / "W0999_1001_S1_submit.config";
  testing_support::WriteBytes(cache, R"({"json":"{\"sessionId\":\"S1\"}"})");
  const fs::path broken = AudioDir() / "W0999_1001_x_12.config";
  testing_support::WriteBytes(broken, "{\"UUID\":");
  // Uploaded already, the record's deletion cut short: the record goes.
  const fs::path uploaded = writeRecord(u"gone", wavFor(u"gone"));
  // Records naming what is not the student's own recording: nothing is
  // sent, repaired or deleted.
  testing_support::TempDir home;
  const fs::path thesis = home / "thesis.wav";
  testing_support::WriteBytes(thesis, ToneWav().substr(0, 40));
  const fs::path foreignRecord = writeRecord(u"EVIL1", CString(text::Utf16FromUtf8(thesis.string())));
  const fs::path deviceRecord = writeRecord(u"EVIL2", u"/dev/null");

  s_sim->SetFault(R"({"path":"/proxy/listenfile/correct","mode":"error","msg":"busy","count":3})");
  TheUser().ResumePendingUploads();
  EXPECT_EQ(TheUser().GetUploadsInProgressCount(), 3) << "the work cannot be submitted yet";
  TheUser().ResumePendingUploads();
  EXPECT_EQ(TheUser().GetUploadsInProgressCount(), 3) << "an answer on its way is not queued twice";
  EXPECT_FALSE(fs::exists(uploaded));
  Json::Value held;
  ASSERT_TRUE(WaitFor([&] { return JsonParse(s_sim->HeldJson(), held) && held["uploads"].size() == 4; }, 30s));
  ASSERT_TRUE(WaitFor([] { return TheUser().GetUploadsInProgressCount() == 0; }, 30s));

  std::multiset<std::string> sessions;
  for (const Json::Value& upload : held["uploads"]) sessions.insert(upload["sessionId"].asString());
  EXPECT_EQ(sessions, (std::multiset<std::string>{"early", "failed", "kill-enc", "kill-rec"}));
  // The recording cut short arrived whole: about one second of MP3.
  int status = -1;
  const std::string info = testing_support::RunShell(
      "mpg123 -t -v '" + (s_uploads->Path() / "W0999_1001_kill-rec_1700000000.mp3").string() + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << info;
  std::set<fs::path> left;
  for (const fs::path& file : AudioFolderFiles()) left.insert(file);
  EXPECT_EQ(left,
            (std::set<fs::path>{fs::path(Utf8(others)), othersRecord, cache, broken, foreignRecord, deviceRecord}));
  EXPECT_EQ(testing_support::ReadBytes(thesis), ToneWav().substr(0, 40)) << "not repaired, not sent, not deleted";
}

// Answers left by earlier runs, by the work they were recorded for and by
// what the invigilator machine answers to their upload: only the current
// work's hold up its submission; an answer refused for good (a request the
// server will never take) is set aside in Audio/unsent and sent no more;
// nothing is lost while the network is down, and it arrives once it is back.
TEST_F(ZUserTest, AnswersLeftByEarlierRunsBlockOnlyTheirOwnWork) {
  struct Row {
    const char16_t* uuid;
    const char16_t* work;
    const char* fault;  // for this answer's uploads; empty: accepted
  };
  constexpr char kRefused[] = R"("mode":"error","ret":1,"errcode":400,"msg":"上传参数错误")";
  constexpr char kDown[] = R"("mode":"drop")";
  const Row rows[] = {
      {u"earlier-accept", u"W0999", ""}, {u"earlier-refused", u"W0999", kRefused}, {u"earlier-down", u"W0999", kDown},
      {u"current-accept", u"W1001", ""}, {u"current-refused", u"W1001", kRefused}, {u"current-down", u"W1001", kDown},
      {u"none-accept", u"", ""},         {u"none-refused", u"", kRefused},         {u"none-down", u"", kDown},
  };
  auto faultOf = [](const Row& row, const std::string& mode) {
    return R"({"path":"/proxy/listenfile/correct","match":"sessionId=)" + Utf8(row.uuid) + R"(",)" + mode + "}";
  };
  std::map<std::string, fs::path> audioOf, recordOf;
  for (const Row& row : rows) {
    const CString mp3 = Mp3PathOf(AnswerRecordingPath(row.work, u"1001", row.uuid, 1700000000));
    testing_support::WriteBytes(fs::path(Utf8(mp3)), "ID3 an answer of " + Utf8(row.uuid));
    const CString record = AnswerRecordPath(row.work, u"1001", SampleAnswer(row.uuid, mp3));
    testing_support::WriteBytes(fs::path(Utf8(record)), Utf8(AnswerAudioToJson(SampleAnswer(row.uuid, mp3))));
    audioOf[Utf8(row.uuid)] = fs::path(Utf8(mp3));
    recordOf[Utf8(row.uuid)] = fs::path(Utf8(record));
    if (*row.fault != '\0') s_sim->SetFault(faultOf(row, row.fault));
  }
  auto heldSessions = [] {
    Json::Value held;
    std::set<std::string> sessions;
    if (JsonParse(s_sim->HeldJson(), held)) {
      for (const Json::Value& upload : held["uploads"]) sessions.insert(upload["sessionId"].asString());
    }
    return sessions;
  };
  auto uploadsOf = [](const std::string& uuid) {
    int times = 0;
    for (const Json::Value& upload : Uploads()) times += upload["form"]["fields"]["sessionId"].asString() == uuid;
    return times;
  };
  const fs::path unsent = AudioDir() / "unsent";

  auto session = std::make_unique<ZUser>();
  session->SetRetryDelayMs(100);
  session->ResumePendingUploads();
  ASSERT_TRUE(WaitFor(
      [&] {
        return heldSessions() == std::set<std::string>{"earlier-accept", "current-accept", "none-accept"} &&
               fs::exists(unsent / recordOf["none-refused"].filename()) && uploadsOf("earlier-down") >= 2 &&
               uploadsOf("none-down") >= 2 && session->GetUploadsInProgressCount() == 1;
      },
      30s))
      << "held: " << s_sim->HeldJson() << " in progress: " << session->GetUploadsInProgressCount();
  EXPECT_EQ(session->GetUploadsInProgressCount(), 1) << "only the current work's answer on its way holds it up";
  for (const Row& row : rows) {
    const std::string uuid = Utf8(row.uuid);
    SCOPED_TRACE(uuid);
    const bool refused = row.fault == std::string(kRefused);
    const bool down = row.fault == std::string(kDown);
    EXPECT_EQ(fs::exists(unsent / audioOf[uuid].filename()), refused);
    EXPECT_EQ(fs::exists(unsent / recordOf[uuid].filename()), refused);
    EXPECT_EQ(fs::exists(audioOf[uuid]) && fs::exists(recordOf[uuid]), down) << "waits to be sent again";
    if (refused) {
      EXPECT_EQ(uploadsOf(uuid), 1) << "a refusal for good is not sent again";
    }
  }
  EXPECT_EQ(fs::status(unsent).permissions() & fs::perms::all, fs::perms::owner_all);

  // The network comes back: the answers that waited arrive, once each.
  for (const Row& row : rows) {
    if (row.fault == std::string(kDown)) s_sim->SetFault(faultOf(row, R"("mode":"none")"));
  }
  ASSERT_TRUE(WaitFor([&] { return heldSessions().size() == 6; }, 30s)) << s_sim->HeldJson();
  EXPECT_TRUE(WaitFor([&] { return session->GetUploadsInProgressCount() == 0; }, 10s));
  EXPECT_EQ(heldSessions(), (std::set<std::string>{"earlier-accept", "current-accept", "none-accept", "earlier-down",
                                                   "current-down", "none-down"}));
  EXPECT_EQ(AudioFolderFiles(), std::vector<fs::path>{unsent}) << "nothing but the answers set aside is left";
}

}  // namespace
