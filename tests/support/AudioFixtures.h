#pragma once

// Fixtures of the audio tests: WAV files built byte by byte, speech from
// espeak-ng, samples fed into the test PulseAudio's pipe source (the default
// microphone, s16le mono 16 kHz, fed from $LUMOVA_TEST_MIC_FIFO), and waiting
// with a deadline.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Little-endian 16-bit samples as bytes.
std::string SampleBytes(const std::vector<std::int16_t>& samples);
// `count` samples, all equal to `value`.
std::string ConstantSamples(std::int16_t value, std::size_t count);

// A canonical 44-byte-header WAV of 16-bit samples.
std::string MakeWav(const std::string& sampleBytes, int rate, int channels);
// The same samples with a format chunk of `formatSize` bytes (zero padded)
// and, when `factChunk` is set, a "fact" chunk before the data.
std::string MakeWavWithChunks(const std::string& sampleBytes, int rate, int channels, std::uint32_t formatSize,
                              bool factChunk);

// Speech of `text` as a 16 kHz mono 16-bit WAV (espeak-ng, resampled by sox).
void MakeSpeechWav(const std::filesystem::path& wav, const std::string& text);
// The sample bytes of a WAV file (after its 44-byte header).
std::string WavSamples(const std::filesystem::path& wav);

// Seconds of audio in a 16 kHz mono MP3 file, as the real decoder counts them.
double Mp3Seconds(const std::filesystem::path& file);

// Writes the bytes into the test microphone's pipe; false when the test
// environment has none.
bool FeedMicrophone(const std::string& bytes);

// Polls `condition` every 10 ms until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline);

// Little-endian field of a byte string.
std::uint32_t Field32(const std::string& bytes, std::size_t offset);

}  // namespace testing_support
