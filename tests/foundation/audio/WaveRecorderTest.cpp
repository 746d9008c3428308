// The recorder against the test PulseAudio: what is written into the pipe
// source comes back in the WAV file.

#include "foundation/audio/ZWaveRecorder.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Returns 0 when the file cannot be read, so a WaitFor poll that runs before the recorder has made
// the file reads a small size and keeps waiting, rather than throwing or reading the error value
// as a huge size.
std::uintmax_t SizeOf(const std::filesystem::path& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// Distinct samples, so that a lost, doubled or reordered block shows.
std::string CountingSamples(std::size_t count) {
  std::vector<std::int16_t> samples(count);
  // Each sample is 7 above the one before it, starting at -20000 (i=0 gives -20000, i=1 gives
  // -19993), so neighbouring blocks never hold equal bytes.
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(i * 7 - 20000);
  return SampleBytes(samples);
}

}  // namespace

TEST(WaveRecorder, HeaderFieldsForZeroAndThreeBuffers) {
  TempDir dir;
  struct Case {
    std::size_t bytes;
    std::uint32_t riffSize;
    std::uint32_t dataSize;
  };
  // Three buffers of 2048 bytes give 6144 data bytes. The RIFF size is the data size plus 36, the
  // 44-byte header less the 8 bytes of "RIFF" and its own field: 6144 + 36 = 6180, and an empty
  // recording gives 36.
  for (Case c : {Case{0, 36, 0}, Case{3 * 2048, 6180, 6144}}) {
    SCOPED_TRACE(c.bytes);
    auto path = dir / ("rec" + std::to_string(c.bytes) + ".wav");
    ZWaveRecorder recorder;
    ASSERT_TRUE(recorder.Start(testing_support::PathText(path))) << text::Utf8FromCString(recorder.GetErrorText());
    // Two bytes per 16-bit sample, so 6144 bytes need 3072 samples.
    std::string samples = CountingSamples(c.bytes / 2);
    if (c.bytes > 0) {
      ASSERT_TRUE(FeedMicrophone(samples));
      // Stop waits until every fed byte is on disk behind the header; otherwise Stop could cut off
      // samples still in transit.
      ASSERT_TRUE(WaitFor([&] { return SizeOf(path) >= 44 + c.bytes; }, 10s));
    } else {
      // With nothing fed, the file should stay at its 44-byte header for this whole pause.
      std::this_thread::sleep_for(300ms);  // nothing written: no buffer fills
    }
    CString stopped = recorder.Stop();
    // Stop returns the absolute path of the completed file.
    EXPECT_EQ(text::Utf8FromCString(stopped), std::filesystem::absolute(path).string());
    std::string wav = ReadBytes(path);
    ASSERT_EQ(wav.size(), 44 + c.bytes);
    EXPECT_EQ(Field32(wav, 4), c.riffSize);
    EXPECT_EQ(Field32(wav, 40), c.dataSize);
    EXPECT_EQ(wav.substr(44), samples);  // byte for byte after the header
    std::string expectedHeader = MakeWav("", 16000, 1);
    // Bytes 8 to 39 must equal MakeWav's header for 16 kHz mono.
    EXPECT_EQ(wav.substr(8, 32), expectedHeader.substr(8, 32));  // "WAVE", format chunk, "data"
  }
}

TEST(WaveRecorder, LevelIsTheRootMeanSquareOfTheLastBuffer) {
  TempDir dir;
  ZWaveRecorder recorder;
  ASSERT_TRUE(recorder.Start(testing_support::PathText(dir / "level.wav")));
  EXPECT_EQ(recorder.GetLevel(), 0);
  ASSERT_TRUE(FeedMicrophone(ConstantSamples(1000, 1024)));
  // Constant samples of 1000 give a root mean square of 1000; the silence that follows brings the
  // level back to 0.
  EXPECT_TRUE(WaitFor([&] { return recorder.GetLevel() == 1000; }, 10s)) << recorder.GetLevel();
  ASSERT_TRUE(FeedMicrophone(ConstantSamples(0, 1024)));
  EXPECT_TRUE(WaitFor([&] { return recorder.GetLevel() == 0; }, 10s)) << recorder.GetLevel();
  recorder.Stop();
}

TEST(WaveRecorder, BufferLevelCases) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<int> level;
  };
  const Case cases[] = {
      {"empty", "", std::nullopt},
      {"one byte", std::string(1, '\x10'), std::nullopt},
      {"silence", ConstantSamples(0, 1024), 0},
      {"constant 1000", ConstantSamples(1000, 1024), 1000},
      {"constant -1000", ConstantSamples(-1000, 1024), 1000},
      // 1024 x 32768^2 overflows 32 bits.
      {"full scale", ConstantSamples(-32768, 1024), 32768},
      {"odd byte ignored", ConstantSamples(300, 3) + "\x7f", 300},
  };
  // Fewer than two bytes give no level. Negative samples square to the same level. A trailing odd
  // byte is not counted, so three samples of 300 give 300.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        BufferLevel(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), static_cast<std::uint32_t>(c.bytes.size())),
        c.level);
  }
}

// A Start while recording must complete the first file, and leaving the scope must complete the
// second.
TEST(WaveRecorder, StartWhileRecordingAndDestructionCompleteTheHeader) {
  TempDir dir;
  auto first = dir / "first.wav";
  auto second = dir / "second.wav";
  {
    ZWaveRecorder recorder;
    ASSERT_TRUE(recorder.Start(testing_support::PathText(first)));
    ASSERT_TRUE(FeedMicrophone(CountingSamples(1024)));
    // The first file must hold its 2048 bytes before the second Start, so its completed data size
    // can be checked exactly.
    ASSERT_TRUE(WaitFor([&] { return SizeOf(first) >= 44 + 2048; }, 10s));
    ASSERT_TRUE(recorder.Start(testing_support::PathText(second)));
    ASSERT_TRUE(FeedMicrophone(CountingSamples(2048)));
    ASSERT_TRUE(WaitFor([&] { return SizeOf(second) >= 44 + 4096; }, 10s));
  }
  std::string a = ReadBytes(first);
  std::string b = ReadBytes(second);
  EXPECT_EQ(Field32(a, 40), 2048u);
  EXPECT_EQ(Field32(a, 4), 2048u + 36);
  EXPECT_EQ(Field32(b, 40), 4096u);
  EXPECT_EQ(b.substr(44), CountingSamples(2048));
}

TEST(WaveRecorder, CreatesMissingFoldersAndReportsWhatCannotBeCreated) {
  TempDir dir;
  ZWaveRecorder recorder;
  auto nested = dir / "Audio" / "deeper" / "answer.wav";
  // Each missing folder on the path is created. Stopping with nothing recorded leaves a 44-byte
  // header.
  ASSERT_TRUE(recorder.Start(testing_support::PathText(nested)));
  EXPECT_FALSE(recorder.Stop().IsEmpty());
  EXPECT_EQ(SizeOf(nested), 44u);

  WriteBytes(dir / "plain", "x");
  // "plain" is a regular file, so no folder can be made under it.
  EXPECT_FALSE(recorder.Start(testing_support::PathText(dir / "plain" / "answer.wav")));
  EXPECT_EQ(recorder.GetErrorText(), CString(u"创建音频文件失败"));
  // After a failed Start there is no file to complete, so Stop returns empty.
  EXPECT_TRUE(recorder.Stop().IsEmpty());

  // A device that takes no bytes: the file opens, its header cannot be written.
  EXPECT_FALSE(recorder.Start(u"/dev/full"));
  EXPECT_EQ(recorder.GetErrorText(), CString(u"创建音频文件头失败"));
  recorder.Stop();
}

TEST(WaveRecorder, StopWithoutRecordingReturnsEmpty) {
  ZWaveRecorder recorder;
  // Stop on a recorder that never started returns empty.
  EXPECT_TRUE(recorder.Stop().IsEmpty());
}
