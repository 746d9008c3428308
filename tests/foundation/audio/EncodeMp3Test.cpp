// WAV to MP3 through the run-time loaded encoder, checked with a real decoder
// (mpg123, which also honours the info tag's gapless length).

#include "foundation/audio/CEncodeMp3.h"
#include "foundation/audio/ZWaveRecorder.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Holds what mpg123 reports for one file; samples stays 0 when decoding fails.
struct Decoded {
  std::string description;  // mpg123's stream line, e.g. "MPEG 2.0 L III cbr64 16000 mono"
  std::size_t samples = 0;
};

Decoded Decode(const std::filesystem::path& mp3) {
  std::string wav = mp3.string() + ".decoded.wav";
  int status = 0;
  // -v prints the stream line on stderr, so stderr is merged into the captured log.
  std::string log = RunShell("mpg123 -v -w '" + wav + "' '" + mp3.string() + "' 2>&1", &status);
  Decoded result;
  auto at = log.find("\nMPEG ");
  // Takes the line that starts with "MPEG ", without its trailing newline.
  if (at != std::string::npos) result.description = log.substr(at + 1, log.find('\n', at + 1) - at - 1);
  // Counts 16-bit values, which equals the sample count for mono files.
  if (status == 0) result.samples = WavSamples(wav).size() / 2;
  return result;
}

class EncodeMp3 : public ::testing::Test {
 protected:
  // Each test of this fixture stops at once when the encoder library cannot be loaded.
  void SetUp() override { ASSERT_TRUE(m_encoder.LoadLameDll()); }

  bool Encode(const std::filesystem::path& wav, const std::filesystem::path& mp3) {
    return m_encoder.EncodeFile(testing_support::PathText(wav), testing_support::PathText(mp3));
  }

  TempDir m_dir;
  CEncodeMp3 m_encoder;
};

}  // namespace

TEST_F(EncodeMp3, RecordedSpeechBecomesSixtyFourKilobitMonoAtTheRecordingRate) {
  auto speech = m_dir / "speech.wav";
  MakeSpeechWav(speech, "Please listen to the dialogue and answer the questions");
  std::string samples = WavSamples(speech);
  // Rounds down to whole 2048-byte buffers: 50000 bytes become 49152.
  samples.resize(samples.size() / 2048 * 2048);  // whole buffers reach the file

  auto recording = m_dir / "answer.wav";
  ZWaveRecorder recorder;
  ASSERT_TRUE(recorder.Start(testing_support::PathText(recording)));
  ASSERT_TRUE(FeedMicrophone(samples));
  // Waits for the 44-byte header plus every fed sample to be on disk before stopping the recorder.
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::file_size(recording) >= 44 + samples.size(); }, 20s));
  recorder.Stop();
  ASSERT_EQ(WavSamples(recording), samples);

  auto mp3 = m_dir / "answer.mp3";
  ASSERT_TRUE(Encode(recording, mp3)) << text::Utf8FromCString(m_encoder.GetErrorText());
  Decoded decoded = Decode(mp3);
  EXPECT_EQ(decoded.description, "MPEG 2.0 L III cbr64 16000 mono");
  std::size_t wavSamples = samples.size() / 2;
  // The decoded length may differ from the recorded one by at most 576 samples, one MPEG-2 Layer
  // III frame.
  EXPECT_LE(decoded.samples > wavSamples ? decoded.samples - wavSamples : wavSamples - decoded.samples, 576u)
      << decoded.samples << " decoded, " << wavSamples << " recorded";
  // The first frame carries the info tag of a constant bit rate stream.
  std::string head = ReadBytes(mp3).substr(0, 288);
  EXPECT_NE(head.find("Info"), std::string::npos);
  EXPECT_NE(head.find("LAME"), std::string::npos);
}

TEST_F(EncodeMp3, ChunkLayoutsBeforeTheSamplesDoNotChangeTheResult) {
  std::string samples = ConstantSamples(0, 100);
  // After 100 silent samples comes one second of a sawtooth from -10000 to 9500 in steps of 500.
  for (int i = 0; i < 16000; ++i) samples += SampleBytes({static_cast<std::int16_t>((i % 40) * 500 - 10000)});
  struct Case {
    const char* name;
    std::uint32_t formatSize;
    bool fact;
  };
  const Case cases[] = {{"plain", 16, false},
                        {"fact chunk", 16, true},
                        {"40-byte format", 40, false},
                        {"18-byte format and fact", 18, true}};
  std::string reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto wav = m_dir / (std::string(c.name) + ".wav");
    auto mp3 = m_dir / (std::string(c.name) + ".mp3");
    WriteBytes(wav, MakeWavWithChunks(samples, 16000, 1, c.formatSize, c.fact));
    ASSERT_TRUE(Encode(wav, mp3));
    std::string bytes = ReadBytes(mp3);
    // The first case's output becomes the reference that every later layout must match byte for
    // byte.
    if (reference.empty()) reference = bytes;
    EXPECT_EQ(bytes, reference);  // the same samples, from the first one after "data"
  }
}

TEST_F(EncodeMp3, RefusedInputLeavesNoMp3) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string wav = MakeWav(ConstantSamples(5, 4000), 16000, 1);
  std::string notRiff = wav;
  // Only the four-byte magic changes, so the rest of the header stays valid.
  notRiff.replace(0, 4, "RIFX");
  std::string shortFormat = MakeWavWithChunks(ConstantSamples(5, 4000), 16000, 1, 14, false);
  const Case cases[] = {{"not RIFF", notRiff},
                        {"format chunk under 16 bytes", shortFormat},
                        {"truncated header", wav.substr(0, 30)},
                        {"empty file", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto input = m_dir / "in.wav";
    auto mp3 = m_dir / "out.mp3";
    WriteBytes(input, c.bytes);
    EXPECT_FALSE(Encode(input, mp3));
    EXPECT_FALSE(std::filesystem::exists(mp3));
  }
  // A missing input also leaves no output file behind.
  EXPECT_FALSE(Encode(m_dir / "missing.wav", m_dir / "out.mp3"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "out.mp3"));
}

TEST_F(EncodeMp3, UnwritableTargetFails) {
  auto wav = m_dir / "in.wav";
  WriteBytes(wav, MakeWav(ConstantSamples(5, 4000), 16000, 1));
  // The target's folder does not exist, so the output cannot be created.
  EXPECT_FALSE(Encode(wav, m_dir / "no-such-folder" / "out.mp3"));
}

TEST_F(EncodeMp3, HeaderWithoutSamplesGivesOnlyTheFlushedFrames) {
  auto wav = m_dir / "empty.wav";
  auto mp3 = m_dir / "empty.mp3";
  WriteBytes(wav, MakeWav("", 16000, 1));
  ASSERT_TRUE(Encode(wav, mp3));
  std::string bytes = ReadBytes(mp3);
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.substr(0, 288).find("Info"), std::string::npos);
  // Only the flush adds audio, so decoding yields at most one frame of 576 samples.
  EXPECT_LE(Decode(mp3).samples, 576u);
}

TEST(EncodeMp3WithoutLibrary, FailsCleanly) {
  TempDir dir;
  CEncodeMp3 encoder;
  // A library name that cannot be found makes the load fail, and EncodeFile must then fail as
  // well.
  EXPECT_FALSE(encoder.LoadLameDll("libmp3lame-missing.so.0"));
  auto wav = dir / "in.wav";
  WriteBytes(wav, MakeWav(ConstantSamples(5, 4000), 16000, 1));
  EXPECT_FALSE(encoder.EncodeFile(testing_support::PathText(wav), testing_support::PathText(dir / "out.mp3")));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.mp3"));
}

TEST(ReadWavHeader, FillsTheEncoderConfiguration) {
  TempDir dir;
  struct Case {
    int rate;
    int channels;
    std::uint32_t mode;
    std::uint32_t mpegVersion;
  };
  for (Case c : {Case{16000, 1, 3, 0}, Case{44100, 2, 0, 1}}) {
    SCOPED_TRACE(c.rate);
    auto wav = dir / "in.wav";
    WriteBytes(wav, MakeWavWithChunks(ConstantSamples(1, 100), c.rate, c.channels, 16, true));
    std::FILE* file = std::fopen(wav.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    Mp3Config config{};
    long offset = 0;
    EXPECT_TRUE(ReadWavHeader(config, file, offset));
    std::fclose(file);
    std::string bytes(config.begin(), config.end());
    // The offset lands on the first sample after the "data" chunk's header.
    EXPECT_EQ(offset, 56);  // 12 RIFF + 24 format + 12 fact + 8 data
    // Each pair is a byte offset into the configuration and the 32-bit value read there. Offset 12
    // carries the rate, and offset 32 holds the quality preset, 4 by default.
    const std::pair<int, std::uint32_t> fields[] = {{0, 256},     {4, 1},   {8, 331}, {12, c.rate}, {16, 0},
                                                    {20, c.mode}, {24, 64}, {28, 0},  {32, 4},      {36, c.mpegVersion},
                                                    {40, 0},      {44, 0},  {60, 1},  {64, 1},      {84, 1}};
    for (auto [offsetOf, value] : fields)
      EXPECT_EQ(Field32(bytes, static_cast<std::size_t>(offsetOf)), value) << offsetOf;
  }
}

// A 44.1 kHz stereo recording keeps its rate: an output rate of 0 in the
// configuration means the input's rate, not the encoder's own choice for the
// bit rate (which is 24 kHz at 64 kbit/s).
TEST_F(EncodeMp3, AnOutputRateOfZeroKeepsTheInputRate) {
  std::string samples;
  for (int i = 0; i < 44100; ++i) {
    const auto value = static_cast<std::int16_t>((i % 100) * 200 - 10000);
    // One second of stereo frames whose right channel is the left one negated.
    samples += SampleBytes({value, static_cast<std::int16_t>(-value)});
  }
  auto wav = m_dir / "stereo.wav";
  auto mp3 = m_dir / "stereo.mp3";
  WriteBytes(wav, MakeWav(samples, 44100, 2));
  ASSERT_TRUE(Encode(wav, mp3));
  EXPECT_EQ(Decode(mp3).description, "MPEG 1.0 L III cbr64 44100 stereo");
}

namespace {

// The MP3 bytes of `samples` (16 kHz mono) encoded with the configuration's
// quality preset set to `preset`; empty when the encoder refuses it.
std::string EncodeWithPreset(const std::string& samples, std::uint32_t preset) {
  // Drives the encoder's entry points directly, so that the configuration can be changed between
  // reading the header and starting the stream.
  audio::Mp3EncoderEntryPoints lame;
  if (!audio::LoadMp3EncoderLibrary(audio::kMp3EncoderLibraryName, &lame)) return {};
  TempDir dir;
  WriteBytes(dir / "in.wav", MakeWav(samples, 16000, 1));
  std::FILE* file = std::fopen((dir / "in.wav").c_str(), "rb");
  Mp3Config config{};
  long offset = 0;
  const bool read = file && ReadWavHeader(config, file, offset);
  if (file) std::fclose(file);
  if (!read) return {};
  // Overwrites bytes 32 to 35 with the preset, least significant byte first.
  for (int i = 0; i < 4; ++i) config[32 + i] = static_cast<std::uint8_t>(preset >> (8 * i));
  std::uint32_t chunk = 0, bufferSize = 0;
  audio::Mp3Stream stream = 0;
  // A nonzero result means the encoder refused the configuration, which the preset 10 case relies
  // on.
  if (lame.beInitStream(config.data(), &chunk, &bufferSize, &stream) != 0) return {};
  std::string out;
  std::vector<std::uint8_t> buffer(bufferSize);
  std::uint32_t written = 0;
  // chunk counts samples, so each piece is chunk * 2 bytes; the last piece may be shorter.
  for (std::size_t at = 0; at < samples.size(); at += chunk * 2) {
    const std::string piece = samples.substr(at, chunk * 2);
    std::vector<std::int16_t> pcm(piece.size() / 2);
    std::memcpy(pcm.data(), piece.data(), pcm.size() * 2);
    lame.beEncodeChunk(stream, static_cast<std::uint32_t>(pcm.size()), pcm.data(), buffer.data(), &written);
    out.append(reinterpret_cast<const char*>(buffer.data()), written);
  }
  // Deinit flushes the frames still held by the encoder into the buffer, and those are appended
  // too.
  lame.beDeinitStream(stream, buffer.data(), &written);
  out.append(reinterpret_cast<const char*>(buffer.data()), written);
  lame.beCloseStream(stream);
  return out;
}

}  // namespace

// The quality preset reaches the encoder: its most careful and its quickest
// search give different streams of the same length, and a preset outside
// its scale is refused.
TEST(EncodeMp3Preset, ThePresetIsTheEncodersQuality) {
  std::string samples;
  for (int i = 0; i < 32000; ++i) {
    // A scrambled signal from -1000 to 999 scaled by a factor from 0 to 8 that steps every 400
    // samples, giving content on which the two searches differ.
    samples += SampleBytes({static_cast<std::int16_t>(((i * 7919) % 2000 - 1000) * ((i / 400) % 9))});
  }
  const std::string best = EncodeWithPreset(samples, 0);
  const std::string quickest = EncodeWithPreset(samples, 9);
  ASSERT_FALSE(best.empty());
  // At a constant bit rate, both presets give the same byte count.
  EXPECT_EQ(best.size(), quickest.size()) << "a constant bit rate either way";
  EXPECT_NE(best, quickest);
  EXPECT_EQ(EncodeWithPreset(samples, 4).size(), best.size());
  // 10 lies outside the preset scale, so the stream is refused and nothing is returned.
  EXPECT_TRUE(EncodeWithPreset(samples, 10).empty());
}
