// Playback to the test PulseAudio's null sink, in device mode and after the
// fall-back to library mode.

#include "foundation/audio/ZAudioPlayer.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <future>
#include <memory>
#include <thread>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// One second of a 440 Hz tone at 16 kHz, mono.
std::string ToneSamples() {
  std::vector<std::int16_t> samples(16000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 16000));
  }
  return SampleBytes(samples);
}

// Playback streams of this process only: other tests (the browser's, say)
// may play through the same server at the same time.
int PlayingStreams() {
  std::string out = RunShell("pactl list sink-inputs");
  std::string mine = "application.process.id = \"" + std::to_string(getpid()) + "\"";
  int streams = 0;
  for (size_t pos = out.find(mine); pos != std::string::npos; pos = out.find(mine, pos + 1)) ++streams;
  return streams;
}

class AudioPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    m_wav = m_dir / "tone.wav";
    WriteBytes(m_wav, MakeWav(ToneSamples(), 16000, 1));
    m_mp3 = m_dir / "tone.mp3";
    int status = 0;
    RunShell("lame --quiet -b 64 -m m --cbr '" + m_wav.string() + "' '" + m_mp3.string() + "'", &status);
    ASSERT_EQ(status, 0);
    // MPEG frames behind 3000 bytes of junk, under a name without the
    // ".mp3" hint: the device decoder does not recognise the file, the
    // library decoder finds the frames.
    m_junkMp3 = m_dir / "junk.dat";
    WriteBytes(m_junkMp3, std::string(3000, '\x55') + ReadBytes(m_mp3));
  }

  static bool PlaysToTheEnd(const ZAudioPlayer& player) {
    return WaitFor([&] { return player.GetLength() > 0 && player.GetPosition() >= player.GetLength(); }, 10s);
  }

  TempDir m_dir;
  std::filesystem::path m_wav, m_mp3, m_junkMp3;
};

}  // namespace

TEST_F(AudioPlayer, DeviceModePlaysWavAndMp3OnceInMilliseconds) {
  for (const auto& file : {m_wav, m_mp3}) {
    SCOPED_TRACE(file.string());
    ZAudioPlayer player;
    player.SetEnabled(1);
    EXPECT_TRUE(player.Open(testing_support::PathText(file)));
    EXPECT_FALSE(player.IsLibraryMode());
    EXPECT_NEAR(static_cast<double>(player.GetLength()), 1000.0, 80.0);
    ASSERT_TRUE(player.Play(false));
    EXPECT_TRUE(WaitFor([] { return PlayingStreams() > 0; }, 5s));
    EXPECT_TRUE(PlaysToTheEnd(player)) << player.GetPosition() << " of " << player.GetLength();
    player.Close();
    EXPECT_TRUE(WaitFor([] { return PlayingStreams() == 0; }, 5s));
  }
}

TEST_F(AudioPlayer, DeviceModeNeedsTheEnabledFlag) {
  ZAudioPlayer player;
  player.Open(testing_support::PathText(m_wav));
  EXPECT_FALSE(player.Play(false));
  player.SetEnabled(1);
  EXPECT_TRUE(player.Play(false));
}

TEST_F(AudioPlayer, LoopedPlaybackKeepsGoingUntilClosed) {
  ZAudioPlayer player;
  player.SetEnabled(1);
  player.Open(testing_support::PathText(m_wav));
  ASSERT_TRUE(player.Play(true));
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(PlayingStreams(), 1);
  EXPECT_LT(player.GetPosition(), player.GetLength());
  player.Close();
  EXPECT_TRUE(WaitFor([] { return PlayingStreams() == 0; }, 5s));
}

TEST_F(AudioPlayer, RefusedFileSwitchesToLibraryModeForGood) {
  TheLogFile().SetRequireSwitchFile(false);
  ASSERT_TRUE(TheLogFile().Open(testing_support::PathText(m_dir / "Log" / "log.txt")));

  ZAudioPlayer player;
  player.SetEnabled(1);
  EXPECT_TRUE(player.Open(testing_support::PathText(m_junkMp3)));
  ASSERT_TRUE(player.IsLibraryMode());
  std::string log = text::Utf8FromUtf16(text::Utf16FromAnsi(ReadBytes(m_dir / "Log" / "log.txt")));
  EXPECT_NE(log.find("启用Bass模式处理，因为MCI设备ErrCode="), std::string::npos) << log;

  ASSERT_TRUE(player.Play(false));
  // Bytes of decoded 16-bit mono audio: about one second at 16 kHz.
  EXPECT_NEAR(static_cast<double>(player.GetLength()), 32000.0, 2 * 1152.0);
  EXPECT_TRUE(PlaysToTheEnd(player)) << player.GetPosition() << " of " << player.GetLength();

  // A file the device would take is played by the library too.
  EXPECT_TRUE(player.Open(testing_support::PathText(m_mp3)));
  EXPECT_TRUE(player.IsLibraryMode());
  ASSERT_TRUE(player.Play(false));
  EXPECT_TRUE(PlaysToTheEnd(player));
  player.Close();
}

TEST_F(AudioPlayer, LibraryStreamThatCannotBeMadeHasNoLength) {
  ZAudioPlayer player;
  player.SetEnabled(1);
  player.Open(testing_support::PathText(m_junkMp3));
  ASSERT_TRUE(player.IsLibraryMode());
  WriteBytes(m_dir / "text.mp3", "not audio at all");
  player.Open(testing_support::PathText(m_dir / "text.mp3"));
  EXPECT_FALSE(player.Play(false));
  EXPECT_EQ(player.GetLength(), 0);
}

// After a refused file the fall-back player plays WAV files as well.
TEST_F(AudioPlayer, TheFallBackPlaysWavToo) {
  ZAudioPlayer player;
  player.SetEnabled(1);
  player.Open(testing_support::PathText(m_junkMp3));
  ASSERT_TRUE(player.IsLibraryMode());
  EXPECT_TRUE(player.Open(testing_support::PathText(m_wav)));
  ASSERT_TRUE(player.Play(false));
  EXPECT_NEAR(static_cast<double>(player.GetLength()), 32000.0, 100.0);
  EXPECT_TRUE(PlaysToTheEnd(player)) << player.GetPosition() << " of " << player.GetLength();
}

// Playback always ends: a file that announces more than it holds (an MP3
// cut short, a WAV whose header claims more samples) still brings the
// position to the length, in both modes.
TEST_F(AudioPlayer, AFileShorterThanItsHeaderSaysStillEnds) {
  std::string wav = MakeWav(ToneSamples() + ToneSamples(), 16000, 1);
  const auto cutWav = m_dir / "cut.wav";
  WriteBytes(cutWav, wav.substr(0, wav.size() / 3));  // claims 2 s, holds about 0.6 s
  const std::string mp3 = ReadBytes(m_mp3);
  const auto cutMp3 = m_dir / "cut.mp3";
  WriteBytes(cutMp3, mp3.substr(0, mp3.size() / 3) + std::string(999, '\xff'));
  for (const auto& file : {cutWav, cutMp3}) {
    for (bool library : {false, true}) {
      SCOPED_TRACE(file.string() + (library ? " library" : " device"));
      ZAudioPlayer player;
      player.SetEnabled(1);
      if (library) player.Open(testing_support::PathText(m_junkMp3));
      player.Open(testing_support::PathText(file));
      ASSERT_EQ(player.IsLibraryMode(), library);
      if (!player.Play(false)) {
        EXPECT_EQ(player.GetLength(), 0) << "what cannot play has no length";
        continue;
      }
      EXPECT_TRUE(PlaysToTheEnd(player)) << player.GetPosition() << " of " << player.GetLength();
    }
  }
}

// A sink that takes nothing more (suspended here; a device with a long
// buffer does the same for a while) leaves the player's writes waiting:
// closing the player still returns at once and lets the device go.
TEST_F(AudioPlayer, ClosingWhileTheDeviceTakesNothingReturnsAtOnce) {
  struct SuspendedSink {
    SuspendedSink() { RunShell("pactl suspend-sink lumova_null 1"); }
    ~SuspendedSink() { RunShell("pactl suspend-sink lumova_null 0"); }
  };
  auto sink = std::make_unique<SuspendedSink>();
  ZAudioPlayer player;
  player.SetEnabled(1);
  player.Open(testing_support::PathText(m_wav));
  ASSERT_TRUE(player.Play(true));
  ASSERT_TRUE(WaitFor([] { return PlayingStreams() > 0; }, 5s));
  std::this_thread::sleep_for(1s);  // the device's buffer is full by now
  auto closing = std::async(std::launch::async, [&] { player.Close(); });
  const bool returned = closing.wait_for(3s) == std::future_status::ready;
  sink.reset();  // a close that waited for the device ends now
  closing.wait();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(WaitFor([] { return PlayingStreams() == 0; }, 5s));
}
