// The answer pipeline as the exam client runs it: from the end of a
// 60-second recording to the invigilator's acknowledgement of its upload,
// against lame and curl doing the same work on the same recording.
//
// Ours: the client's exam session (release build) records the private test
// microphone for 60 s as it records a page's answer; then the clock starts,
// and the session stops the recording and queues its upload (as the main
// window does when the answer's time is up); its worker encodes the WAV to
// MP3, posts it with the answer's fields to the simulator and, once the
// simulator has acknowledged it, tells the registered windows: the clock
// stops when the bench's window hears that. Its three steps are printed
// too: the stop, the encoding (until the WAV is gone) and the upload.
// Floor: `lame -b 64 -m m` of the same WAV (kept through a second link to
// it), then `curl -F` of the MP3 with the same fields to the same simulator,
// one after the other; the clock runs from the start of lame to the end of
// curl.
//
// The machine is shared and its load changes from one minute to the next, so
// each answer is compared with the floor run on its own recording right
// after it (the median of three runs), never with a floor of another minute,
// and the ratio is the median of the answers' ratios: one answer against the
// luckiest of nine floor runs would tell the load of the moment more than
// the work. A student's first answer pays the encoder's start as well, and
// so does the first answer here.
//
// Three recordings, the floor three times on each. Prints every time, each
// answer's steps and ratio, and the median of the ratios last.
//
//   answer_bench
// with LUMOVA_SOURCE_DIR and LUMOVA_BINARY_DIR naming the trees and the test
// environment's display, sound server and microphone.

#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/Joined.h"
#include "client/record/AnswerAudio.h"
#include "client/session/SessionLogin.h"
#include "client/session/SessionPaths.h"
#include "client/session/ZUser.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;

constexpr int kRecordingMs = 60000;
constexpr int kRounds = 3;
constexpr int kFloorRunsPerRecording = 3;

// The simulator and the work folder; ended by hand, since the bench ends
// with _Exit (the engine's teardown is no part of it), which skips
// destructors and would leave the simulator running.
std::unique_ptr<testing_support::InvigilatorSim> g_simulator;
std::unique_ptr<testing_support::TempDir> g_work;

fs::path ProgramFile(const std::string& name) { return fs::path(text::Utf8FromCString(GetModuleDir())) / name; }

// Second links to the recordings and the floor's MP3: beside the session's
// Audio folder, on the recordings' own file system (a hard link cannot leave
// it), where the floor's tools read and write as the session does.
fs::path KeptFolder() { return ProgramFile("KeptRecordings"); }

[[noreturn]] void End(int code) {
  g_simulator.reset();
  g_work.reset();
  std::error_code ignored;
  fs::remove_all(KeptFolder(), ignored);
  std::fflush(nullptr);
  _Exit(code);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "answer bench: %s\n", what.c_str());
  End(1);
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The bench's window, told by the session when an answer's upload is done.
struct UploadWindow {
  UploadWindow() {
    widget = new QWidget();
    hwnd = RegisterWindow(widget, [this](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == WM_UPLOAD_COMPLETED && w == 1) ++uploads;
      return DefWindowProc(h, message, w, l);
    });
  }
  QWidget* widget = nullptr;
  HWND hwnd = nullptr;
  int uploads = 0;
};

// The page's recording request for answer `uuid` of the sample work.
CString RecordingRequest(const std::string& uuid) {
  sAnswerAudio answer;
  answer.UUID = text::CStringFromUtf8(uuid);
  answer.versionId = u"12";
  answer.parentVersionId = u"10";
  answer.CorrectionRule = u"Good morning. My name is Tom.";
  answer.scores = 5;
  return AnswerAudioToJson(answer);
}

// The recording the session is writing now (the only WAV file in the
// student's own Audio folder).
fs::path RecordingInProgress() {
  for (const auto& entry : fs::directory_iterator(text::Utf8FromCString(GetAudioFolder()))) {
    if (entry.path().extension() == ".wav") return entry.path();
  }
  return {};
}

// The times of one answer from the end of its recording: the session's stop
// (the recorder closed and the upload queued), the encoding (until the WAV
// is gone, replaced by the MP3) and the upload (until the acknowledgement).
struct AnswerTimes {
  double stop = 0;
  double encode = 0;
  double upload = 0;
  double Total() const { return stop + encode + upload; }
};

// Records one answer for 60 s and times the rest of its way; `kept`
// receives a second link to the recording, which outlives the session's
// deletion of the WAV.
AnswerTimes TimeOurAnswer(UploadWindow& window, const std::string& uuid, const fs::path& kept) {
  CString failure;
  if (!TheUser().StartAnswerRecording(RecordingRequest(uuid), failure)) Fail("the session records nothing");
  const fs::path wav = RecordingInProgress();
  if (wav.empty()) Fail("the session records no WAV file");
  fs::remove(kept);
  fs::create_hard_link(wav, kept);
  ProcessEventsFor(kRecordingMs);
  const int before = window.uploads;
  AnswerTimes times;
  const Clock::time_point start = Clock::now();
  if (!TheUser().QueueAnswerUpload().IsEmpty()) Fail("the session kept no whole answer");
  times.stop = SecondsSince(start);
  if (!ProcessEventsUntil([&] { return !fs::exists(wav) || window.uploads > before; }, 60000)) {
    Fail("the answer was not encoded");
  }
  times.encode = SecondsSince(start) - times.stop;
  if (!ProcessEventsUntil([&] { return window.uploads > before; }, 60000)) Fail("the answer was not uploaded");
  times.upload = SecondsSince(start) - times.stop - times.encode;
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double TimeFloor(const fs::path& wav, const fs::path& mp3, const std::string& port, const std::string& uuid) {
  const std::string url = "http://127.0.0.1:" + port + "/proxy/listenfile/correct?userid=1001&sessionId=" + uuid +
                          "&appVersionId=1.03.055.00";
  const std::string lame = "lame --quiet -b 64 -m m '" + wav.string() + "' '" + mp3.string() + "'";
  const std::string curl = "curl -s -f -o /dev/null -F userid=1001 -F sessionId=" + uuid +
                           " -F versionId=12 -F parentVersionId=10 -F refScore=5.00"
                           " -F 'refAnswer=Good morning. My name is Tom.' -F 'voice=@" +
                           mp3.string() + "' '" + url + "'";
  const Clock::time_point start = Clock::now();
  int status = 0;
  testing_support::RunShell(lame + " && " + curl, &status);
  const double seconds = SecondsSince(start);
  if (status != 0) Fail("lame or curl failed");
  return seconds;
}

}  // namespace

int main() {
  testing_support::GuiTestApp();
  g_work = std::make_unique<testing_support::TempDir>();
  const fs::path work = g_work->Path();
  fs::create_directories(work / "uploads");
  g_simulator = std::make_unique<testing_support::InvigilatorSim>(
      std::vector<std::string>{"--upload-dir", (work / "uploads").string()});
  const testing_support::InvigilatorSim& simulator = *g_simulator;
  testing_support::WriteBytes(ProgramFile("ProxyConfigInfo.json"),
                              R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" + simulator.PortText() + "\"}");
  fs::remove_all(ProgramFile("Audio"));
  fs::create_directories(ProgramFile("Audio"));
  fs::remove_all(KeptFolder());
  fs::create_directories(KeptFolder());
  LoginByUserId(u"20230101");
  if (TheUser().GetUserId() != u"1001") Fail("the simulator does not know the student");
  TheUser().SetWorkId(u"W1001");
  UploadWindow window;
  TheUser().RegisterWindow(window.hwnd);
  testing_support::MicrophoneSpeech speech(
      "Last Sunday my friends and I went to the park. The weather was sunny and warm. We played football and had a "
      "picnic under a big tree.");

  std::vector<double> ours, floor, ratios;
  for (int round = 0; round < kRounds; ++round) {
    const std::string uuid = "b3c2a1d0-0000-4000-8000-00000000000" + std::to_string(round);
    const fs::path kept = KeptFolder() / ("answer" + std::to_string(round) + ".wav");
    const AnswerTimes answer = TimeOurAnswer(window, uuid, kept);
    ours.push_back(answer.Total());
    std::vector<double> floorOfThis;
    for (int i = 0; i < kFloorRunsPerRecording; ++i) {
      floorOfThis.push_back(TimeFloor(kept, KeptFolder() / "floor.mp3", simulator.PortText(), uuid));
    }
    floor.insert(floor.end(), floorOfThis.begin(), floorOfThis.end());
    ratios.push_back(answer.Total() / Median(floorOfThis));
    std::printf(
        "recording %d: %ju bytes of WAV; ours %.3f s (stop %.3f, encode %.3f, upload %.3f); floor %s s; "
        "ratio %.3f\n",
        round + 1, static_cast<std::uintmax_t>(fs::file_size(kept)), answer.Total(), answer.stop, answer.encode,
        answer.upload, bench::Joined(floorOfThis).c_str(), ratios.back());
  }
  std::printf("ours, end of recording to acknowledged upload (s): %s\n", bench::Joined(ours).c_str());
  std::printf("floor, lame then curl -F (s):                      %s\n", bench::Joined(floor).c_str());
  std::printf("best: ours %.3f s, floor %.3f s (best against best of another minute: %.3f)\n",
              *std::min_element(ours.begin(), ours.end()), *std::min_element(floor.begin(), floor.end()),
              *std::min_element(ours.begin(), ours.end()) / *std::min_element(floor.begin(), floor.end()));
  std::printf("each answer against the median of its own floor runs: %s; ratio (median): %.3f  (goal <= 1.1)\n",
              bench::Joined(ratios, 1, "%.3f").c_str(), Median(ratios));
  End(0);
}
