// The two decoders behind the player on real files.

#include "platform/audio/AudioDecoder.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(AudioDecoder, DeviceAndLibraryEnginesOnTheSameAudio) {
  TempDir dir;
  // The later checks expect 16000 mono frames at 16000 Hz, each holding 1200, as LengthFrames and
  // decoded[123] show.
  std::string samples = ConstantSamples(1200, 16000);
  WriteBytes(dir / "a.wav", MakeWav(samples, 16000, 1));
  int status = 0;
  // The WAV is encoded to mono constant-bitrate MP3 at 64 kbit/s; a nonzero status means no MP3
  // was written.
  RunShell("lame --quiet -b 64 -m m --cbr '" + (dir / "a.wav").string() + "' '" + (dir / "a.mp3").string() + "'",
           &status);
  ASSERT_EQ(status, 0);
  // junk.dat puts 3000 bytes of 0x55 before the MP3, so it has no WAV header for the device
  // engine, and the library engine has to skip those bytes to find the first frame.
  WriteBytes(dir / "junk.dat", std::string(3000, '\x55') + ReadBytes(dir / "a.mp3"));

  int error = -1;
  auto wav = audio::OpenDeviceDecoder((dir / "a.wav").string(), &error);
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->LengthFrames(), 16000);
  // The buffer holds 20000 samples, more than the file's 16000, so Read returns the real count and
  // not the room.
  std::vector<std::int16_t> decoded(20000);
  EXPECT_EQ(wav->Read(decoded.data(), decoded.size()), 16000u);
  EXPECT_EQ(decoded[123], 1200);
  // After Rewind, reading starts again from the beginning and a request for 10 returns all 10.
  EXPECT_TRUE(wav->Rewind());
  EXPECT_EQ(wav->Read(decoded.data(), 10), 10u);

  EXPECT_FALSE(audio::OpenDeviceDecoder((dir / "junk.dat").string(), &error));
  EXPECT_NE(error, 0);
  // The library engine plays WAV files too, sample for sample.
  auto wavInLibrary = audio::OpenLibraryDecoder((dir / "a.wav").string(), &error);
  ASSERT_TRUE(wavInLibrary);
  EXPECT_EQ(wavInLibrary->LengthFrames(), 16000);
  EXPECT_EQ(wavInLibrary->Read(decoded.data(), decoded.size()), 16000u);
  EXPECT_EQ(decoded[123], 1200);
  EXPECT_FALSE(audio::OpenLibraryDecoder((dir / "missing.wav").string(), &error));
  EXPECT_NE(error, 0);

  auto mp3 = audio::OpenLibraryDecoder((dir / "junk.dat").string(), &error);
  ASSERT_TRUE(mp3);
  EXPECT_EQ(mp3->Format().samplesPerSecond, 16000);
  EXPECT_EQ(mp3->Format().channels, 1);
  EXPECT_EQ(mp3->LengthFrames(), 16000);  // the info tag gives the exact length
  EXPECT_EQ(mp3->Read(decoded.data(), decoded.size()), 16000u);
}
