// A sound server that goes away in the middle: a private PulseAudio of this
// test alone, ended with SIGKILL while a recording and a playback run. The
// recording tells its owner and keeps what it had; the playback ends.

#include "foundation/audio/ZAudioPlayer.h"
#include "foundation/audio/ZWaveRecorder.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

TEST(LostSoundServer, TheRecordingTellsItsOwnerAndThePlaybackEnds) {
  PrivateSoundServer server(PrivateSoundServer::Microphone::Null);
  ASSERT_TRUE(server.Up());
  TempDir dir;

  std::atomic<int> lost{0};
  CString reason;
  ZWaveRecorder recorder([&](const CString& why) {
    reason = why;
    ++lost;
  });
  ASSERT_TRUE(recorder.Start(testing_support::PathText(dir / "answer.wav")))
      << text::Utf8FromCString(recorder.GetErrorText());

  WriteBytes(dir / "long.wav", MakeWav(ConstantSamples(1000, 16000 * 20), 16000, 1));
  ZAudioPlayer player;
  player.SetEnabled(1);
  player.Open(testing_support::PathText(dir / "long.wav"));
  ASSERT_TRUE(player.Play(false));
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::file_size(dir / "answer.wav") > 44 + 4096; }, 10s));
  ASSERT_LT(player.GetPosition(), player.GetLength());

  server.End();
  EXPECT_TRUE(WaitFor([&] { return lost.load() == 1; }, 10s)) << "the owner is told once";
  EXPECT_EQ(reason, CString(kRecordingDeviceLost));
  EXPECT_TRUE(recorder.HasFailed());
  EXPECT_TRUE(WaitFor([&] { return player.GetPosition() >= player.GetLength(); }, 10s))
      << player.GetPosition() << " of " << player.GetLength();
  EXPECT_FALSE(recorder.Stop().IsEmpty());
  const std::string wav = ReadBytes(dir / "answer.wav");
  EXPECT_GT(wav.size(), 44u + 4096u) << "what was recorded stays";
  EXPECT_EQ(Field32(wav, 40), wav.size() - 44);
  EXPECT_EQ(lost.load(), 1);
}

// A recording that a kill left without its sizes, or without even its
// header, is completed from the file's size; other files are refused.
TEST(RepairRecording, SizesComeFromTheFile) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    bool repaired;
    std::uint32_t dataSize;
  };
  std::string unstopped = MakeWav(ConstantSamples(7, 1000), 16000, 1);
  unstopped.replace(4, 4, std::string(4, '\0'));
  unstopped.replace(40, 4, std::string(4, '\0'));
  const Case cases[] = {
      {"sizes 0", unstopped, true, 2000},
      {"half a sample at the end", unstopped + "x", true, 2000},
      {"header cut short", unstopped.substr(0, 20), true, 0},
      {"empty file", "", true, 0},
      {"already complete", MakeWav(ConstantSamples(7, 10), 16000, 1), true, 20},
      {"not a recording", "ID3 an MP3 file, not a WAV at all" + std::string(40, '.'), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "r.wav";
    WriteBytes(path, c.bytes);
    EXPECT_EQ(ZWaveRecorder::RepairRecording(testing_support::PathText(path)), c.repaired);
    if (!c.repaired) continue;
    const std::string wav = ReadBytes(path);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(Field32(wav, 40), c.dataSize);
    EXPECT_EQ(Field32(wav, 4), c.dataSize + 36);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 32), MakeWav("", 16000, 1).substr(8, 32));
  }
  EXPECT_FALSE(ZWaveRecorder::RepairRecording(testing_support::PathText(dir / "missing.wav")));
}

}  // namespace
