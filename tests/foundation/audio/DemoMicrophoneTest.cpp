// The demo's microphone (scripts/speak-into-microphone.py) behind a pipe
// source of a private PulseAudio, as scripts/demo sets it up: after half a
// minute in which nobody recorded, a recording of the exam client's recorder
// receives as much sound as it was recording for, and that sound is speech.
// A microphone that stored what nobody took would hand the whole half minute
// to the first recording.

#include "foundation/audio/ZWaveRecorder.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

constexpr int kBytesPerSecond = 16000 * 2;

// The demo microphone, speaking into `fifo` until the object goes.
class DemoMicrophone {
 public:
  DemoMicrophone(const std::filesystem::path& speech, const std::filesystem::path& fifo) {
    m_pid = process::Spawn("/usr/bin/python3",
                           {SourcePath("scripts/speak-into-microphone.py").string(), speech.string(), fifo.string()})
                .value_or(-1);
  }
  ~DemoMicrophone() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);  // the script this object started
    process::WaitForChild(m_pid, 5000, nullptr);
  }
  bool Running() { return m_pid > 0 && !process::WaitForChild(m_pid, 0, nullptr); }

 private:
  pid_t m_pid = -1;
};

int LoudestSample(const std::string& samples) {
  int loudest = 0;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(samples[i]) |
                                            (static_cast<std::uint8_t>(samples[i + 1]) << 8));
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  return loudest;
}

TEST(DemoMicrophone, ARecordingAfterHalfAMinuteOfSilenceGetsOnlyWhatWasSaidWhileItRan) {
  TempDir dir;
  const std::filesystem::path fifo = dir / "mic.fifo";  // the server makes it, as in the demo
  PrivateSoundServer server(
      {"module-pipe-source source_name=demo_microphone file=" + fifo.string() + " format=s16le rate=16000 channels=1"});
  ASSERT_TRUE(server.Up());
  RunShell("pactl set-default-source demo_microphone");
  MakeSpeechWav(dir / "speech.wav", "Good morning. My name is Tom. I like reading books at weekends.");
  DemoMicrophone microphone(dir / "speech.wav", fifo);

  // Nobody records: the microphone speaks on regardless. The wait is the
  // point of the test, not a guess at a speed.
  std::this_thread::sleep_for(30s);
  ASSERT_TRUE(microphone.Running());

  ZWaveRecorder recorder;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(recorder.Start(testing_support::PathText(dir / "answer.wav")))
      << text::Utf8FromCString(recorder.GetErrorText());
  std::this_thread::sleep_for(3s);
  ASSERT_FALSE(recorder.Stop().IsEmpty());
  const double recordedFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  const std::string samples = WavSamples(dir / "answer.wav");
  const double received = static_cast<double>(samples.size()) / kBytesPerSecond;
  // The stream takes a moment to start, and a tenth of a second of old sound
  // may still wait in the pipe.
  EXPECT_GT(received, recordedFor - 0.7) << "recorded for " << recordedFor << " s";
  EXPECT_LT(received, recordedFor + 0.3) << "recorded for " << recordedFor << " s";
  EXPECT_GT(LoudestSample(samples), 2000) << "the recording holds speech";
}

}  // namespace
