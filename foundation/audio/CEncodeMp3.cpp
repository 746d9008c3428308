/*
 * Converts a WAV file to MP3 through the encoder entry points held in `m_lame`, which LoadLameDll
 * must fill before EncodeFile runs. ReadWavHeader takes what ReadWavInfo finds and builds the
 * encoder's byte configuration block. EncodeFile opens the input and a fresh temporary output,
 * starts a stream with that block, lets EncodeSamples feed and flush the samples, writes the info
 * tag and renames the temporary file over the target. Every failure goes through Fail, which keeps
 * the text for GetErrorText and prints it; from stream start on, a failure also removes the
 * temporary file.
 */
#include "foundation/audio/CEncodeMp3.h"

#include "foundation/audio/WavFormat.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kBitRateKbps = 64;
constexpr std::uint32_t kQualityPreset = 4;
constexpr int kMpeg1MinimumRate = 32000;  // MPEG-1 carries 32, 44.1 and 48 kHz only

// Stores `value` as four little-endian bytes from `offset` on; for example, 64 at offset 24 puts
// 64, 0, 0, 0 into bytes 24 to 27.
void PutField(Mp3Config& config, int offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    config[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Lets FilePtr close its file on every return path; unique_ptr calls no deleter for a null
// pointer.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// Rejects a zero or negative sample rate and a file without channels, before `dataOffset` or
// `config` is touched.
bool ReadWavHeader(Mp3Config& config, std::FILE* wav, long& dataOffset) {
  std::optional<WavInfo> info = ReadWavInfo(wav);
  if (!info || info->samplesPerSecond <= 0 || info->channels < 1) return false;
  dataOffset = info->dataOffset;
  // Zeroed first, so every byte that no PutField below sets is 0.
  config.fill(0);
  PutField(config, 0, audio::kMp3ConfigKindLame);
  PutField(config, 4, 1);
  PutField(config, 8, audio::kMp3ConfigSize);
  PutField(config, 12, static_cast<std::uint32_t>(info->samplesPerSecond));
  PutField(config, 16, 0);
  // Only exactly one channel gives mono; two or more channels all give stereo.
  PutField(config, 20, info->channels == 1 ? audio::kMp3ModeMono : audio::kMp3ModeStereo);
  PutField(config, 24, kBitRateKbps);
  PutField(config, 28, 0);
  PutField(config, 32, kQualityPreset);
  // Set to 1 for 44100 Hz and to 0 for 22050 Hz, which is below the 32000 Hz limit.
  PutField(config, 36, info->samplesPerSecond >= kMpeg1MinimumRate ? 1 : 0);
  PutField(config, 60, 1);  // original work
  PutField(config, 64, 1);  // write the info tag
  PutField(config, 84, 1);  // no bit reservoir
  return true;
}

bool CEncodeMp3::LoadLameDll() { return LoadLameDll(audio::kMp3EncoderLibraryName); }

bool CEncodeMp3::LoadLameDll(const char* libraryName) {
  if (!audio::LoadMp3EncoderLibrary(libraryName, &m_lame)) return false;
  // beWriteInfoTag is left out of the check: EncodeFile falls back to beCloseStream and
  // beWriteVBRHeader when it is missing.
  return m_lame.beInitStream && m_lame.beEncodeChunk && m_lame.beDeinitStream && m_lame.beCloseStream &&
         m_lame.beVersion && m_lame.beWriteVBRHeader;
}

bool CEncodeMp3::Fail(const CString& text) {
  m_errorText = text;
  std::cout << text::Utf8FromCString(text) << std::endl;
  return false;
}

bool CEncodeMp3::EncodeFile(CString wavPath, CString mp3Path) {
  m_errorText.Empty();
  CString message;
  if (!m_lame.beInitStream || !m_lame.beEncodeChunk || !m_lame.beDeinitStream || !m_lame.beCloseStream) {
    return Fail(u"MP3 encoder library not loaded");
  }
  std::string wavName = text::Utf8FromCString(wavPath);
  std::string targetName = text::Utf8FromCString(mp3Path);
  // The MP3 is written under a temporary name and takes its own name only
  // when complete: an MP3 file that exists is always a whole one, whatever
  // ended the process meanwhile.
  std::string mp3Name = file::TemporarySiblingPath(targetName);
  FilePtr wav(std::fopen(wavName.c_str(), "rb"));
  if (!wav) {
    message.Format(u"Open input file failed : %s", wavPath);
    return Fail(message);
  }
  Mp3Config config{};
  long dataOffset = 0;
  // Seeking to `dataOffset` skips the header and any fact chunk, so only samples reach the
  // encoder.
  if (!ReadWavHeader(config, wav.get(), dataOffset) || std::fseek(wav.get(), dataOffset, SEEK_SET) != 0) {
    message.Format(u"Input file invalid : %s", wavPath);
    return Fail(message);
  }
  // A new file of ours, readable by its owner only: nothing that someone
  // else put at the name is written through or taken over.
  const int mp3Fd = open(mp3Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // When fdopen fails, FilePtr does not own the descriptor, so it is closed by hand.
  FilePtr mp3(mp3Fd < 0 ? nullptr : fdopen(mp3Fd, "wb"));
  if (!mp3 && mp3Fd >= 0) close(mp3Fd);
  if (!mp3) {
    message.Format(u"Create output file failed : %s", mp3Path);
    return Fail(message);
  }
  std::uint32_t samplesPerChunk = 0;
  std::uint32_t mp3BufferSize = 0;
  audio::Mp3Stream stream = 0;
  // A chunk size of 0 is refused, since it would read no samples at all.
  bool ok = m_lame.beInitStream(config.data(), &samplesPerChunk, &mp3BufferSize, &stream) == 0 && samplesPerChunk > 0;
  if (!ok) {
    // Closes the file before it is removed.
    mp3.reset();
    file::RemoveFile(mp3Name);
    message.Format(u"Encoder stream failed : %s", mp3Path);
    return Fail(message);
  }
  ok = EncodeSamples(wav.get(), mp3.get(), stream, samplesPerChunk, mp3BufferSize);
  // The output is closed, and so flushed, before the tag writer gets it by name; a failed close
  // also fails the conversion, and an earlier failure is kept.
  ok = std::fclose(mp3.release()) == 0 && ok;
  // The info tag goes into the first frame, which the encoder kept free for it.
  if (m_lame.beWriteInfoTag) {
    ok = m_lame.beWriteInfoTag(stream, mp3Name.c_str()) == 0 && ok;
  } else {
    m_lame.beCloseStream(stream);
    // File names are UTF-8 on this system, not the ANSI code page.
    ok = m_lame.beWriteVBRHeader(mp3Name.c_str()) == 0 && ok;
  }
  // The target name is taken only when every step succeeded.
  if (ok) ok = file::ReplaceFile(mp3Name, targetName).Ok();
  if (!ok) {
    file::RemoveFile(mp3Name);
    message.Format(u"Encode failed : %s", mp3Path);
    return Fail(message);
  }
  return true;
}

// Feeds the samples from the current position of `wav` chunk by chunk and writes each encoded
// block, then flushes what the encoder still holds; false at the first read, encode or write
// failure.
bool CEncodeMp3::EncodeSamples(std::FILE* wav, std::FILE* mp3, audio::Mp3Stream stream, std::uint32_t samplesPerChunk,
                               std::uint32_t mp3BufferSize) {
  std::vector<std::uint8_t> out(mp3BufferSize);
  std::vector<std::int16_t> samples(samplesPerChunk);
  std::uint32_t outBytes = 0;
  for (;;) {
    // With 1152 samples per chunk it reads up to 2304 bytes; a last read of 1001 bytes passes 500
    // samples, and the odd byte is dropped.
    std::size_t bytes = std::fread(samples.data(), 1, samplesPerChunk * 2, wav);
    if (bytes == 0) break;
    if (m_lame.beEncodeChunk(stream, static_cast<std::uint32_t>(bytes / 2), samples.data(), out.data(), &outBytes) !=
            0 ||
        std::fwrite(out.data(), 1, outBytes, mp3) != outBytes) {
      return false;
    }
  }
  // fread returning 0 means either end of file or a read error; ferror tells them apart.
  if (std::ferror(wav)) return false;
  if (m_lame.beDeinitStream(stream, out.data(), &outBytes) != 0) return false;
  // The flush may produce no bytes, which needs no write.
  return outBytes == 0 || std::fwrite(out.data(), 1, outBytes, mp3) == outBytes;
}
