// Runs with PULSE_SERVER pointing at a server that does not exist: the
// recorder finds no microphone and the volume functions find no device.

#include "foundation/audio/AudioVolume.h"
#include "foundation/audio/ZAudioPlayer.h"
#include "foundation/audio/ZWaveRecorder.h"
#include "platform/text/TextCodec.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(NoSoundServer, RecorderReportsNoDevice) {
  TempDir dir;
  ZWaveRecorder recorder;
  EXPECT_FALSE(recorder.Start(text::CStringFromUtf8((dir / "a.wav").string())));
  EXPECT_EQ(recorder.GetErrorText(), CString(u"没有音频输入设备"));
  // The file made before the device was asked for is completed as empty.
  EXPECT_FALSE(recorder.Stop().IsEmpty());
  EXPECT_EQ(ReadBytes(dir / "a.wav").size(), 44u);
}

TEST(NoSoundServer, VolumeFunctionsReportNoDevice) {
  EXPECT_EQ(SpeakerEndpointVolume(-1), -1);
  EXPECT_EQ(MicrophoneEndpointVolume(-1), -1);
  EXPECT_EQ(SpeakerEndpointVolume(30), -1);
  EXPECT_EQ(GetSpeakerVolume(), -1);
  EXPECT_EQ(GetMicrophoneVolume(), -1);
}

// Without a sound output nothing can play: Play fails and the length is 0,
// so that an owner waiting for the position to reach the length is done.
TEST(NoSoundServer, NothingCanPlayAndTheLengthSaysSo) {
  TempDir dir;
  WriteBytes(dir / "a.wav", MakeWav(std::string(32000, '\x10'), 16000, 1));
  ZAudioPlayer player;
  player.SetEnabled(1);
  ASSERT_TRUE(player.Open(text::CStringFromUtf8((dir / "a.wav").string())));
  EXPECT_FALSE(player.Play(false));
  EXPECT_EQ(player.GetLength(), 0);
}
