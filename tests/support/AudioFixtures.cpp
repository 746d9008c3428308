/*
 * Builds inputs for the audio tests: little-endian sample bytes and WAV files assembled by hand,
 * speech WAVs made with espeak-ng and sox, MP3 length measured with mpg123, samples written into
 * the test microphone's FIFO, a polling wait, and a little-endian field reader. The WAV builders
 * share Put16 and Put32, which write the least significant byte first.
 */
#include "tests/support/AudioFixtures.h"

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

// For example, 0x1234 is written as the bytes 34 12.
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

std::string SampleBytes(const std::vector<std::int16_t>& samples) {
  std::string out;
  // The cast keeps the two's-complement bits, so -1 becomes FF FF.
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::string ConstantSamples(std::int16_t value, std::size_t count) {
  return SampleBytes(std::vector<std::int16_t>(count, value));
}

std::string MakeWavWithChunks(const std::string& sampleBytes, int rate, int channels, std::uint32_t formatSize,
                              bool factChunk) {
  std::string body = "WAVE";
  body += "fmt ";
  // The declared size is formatSize, and the resize below pads the fields with zeros or cuts them
  // short, so the chunk always holds exactly the size it declares.
  Put32(body, formatSize);
  std::string format;
  Put16(format, 1);
  Put16(format, static_cast<std::uint16_t>(channels));
  Put32(format, static_cast<std::uint32_t>(rate));
  // Byte rate is rate × channels × 2 bytes a sample; 16000 Hz mono gives 32000.
  Put32(format, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(format, static_cast<std::uint16_t>(channels * 2));
  Put16(format, 16);
  format.resize(formatSize, '\0');
  body += format;
  if (factChunk) {
    body += "fact";
    Put32(body, 4);
    // Counts frames per channel: 3200 bytes of stereo give 800.
    Put32(body, static_cast<std::uint32_t>(sampleBytes.size() / 2 / static_cast<std::size_t>(channels)));
  }
  body += "data";
  Put32(body, static_cast<std::uint32_t>(sampleBytes.size()));
  body += sampleBytes;
  std::string wav = "RIFF";
  // The RIFF size counts everything after this field; with a 16-byte format and no fact chunk that
  // is 36 plus the data, which makes a 44-byte header.
  Put32(wav, static_cast<std::uint32_t>(body.size()));
  return wav + body;
}

std::string MakeWav(const std::string& sampleBytes, int rate, int channels) {
  return MakeWavWithChunks(sampleBytes, rate, channels, 16, false);
}

void MakeSpeechWav(const std::filesystem::path& wav, const std::string& text) {
  std::string raw = wav.string() + ".espeak.wav";
  int status = 0;
  // Each step runs only if the one before it succeeded, so on failure the intermediate file is
  // left behind.
  RunShell("espeak-ng -w '" + raw + "' '" + text + "' && sox '" + raw + "' -r 16000 -c 1 -b 16 '" + wav.string() +
               "' && rm -f '" + raw + "'",
           &status);
  if (status != 0) throw std::runtime_error("espeak-ng or sox failed");
}

// Skips 44 bytes, the header size MakeWav writes with a 16-byte format and no fact chunk.
std::string WavSamples(const std::filesystem::path& wav) { return ReadBytes(wav).substr(44); }

double Mp3Seconds(const std::filesystem::path& file) {
  const std::string out = RunShell("mpg123 -q -s '" + file.string() + "' | wc -c");
  // mpg123 -s writes raw samples and wc -c counts their bytes; at 32000 bytes a second, 64000
  // bytes give 2.0 seconds.
  return std::stod(out) / (16000.0 * 2);
}

bool FeedMicrophone(const std::string& bytes) {
  const char* fifo = std::getenv("LUMOVA_TEST_MIC_FIFO");
  if (!fifo) return false;
  // Opening a FIFO for writing blocks until a reader has it open.
  int fd = ::open(fifo, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An error or a zero-byte write ends the loop, and the size check below then reports false.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == bytes.size();
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    // The condition is checked before the deadline, so one that already holds returns true even
    // with a zero deadline.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::uint32_t Field32(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  // Reads from the highest byte down, so the bytes 01 00 00 00 give 1; at() throws when fewer than
  // four bytes remain.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
  return v;
}

}  // namespace testing_support
