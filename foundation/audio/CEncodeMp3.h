#pragma once

// CEncodeMp3: converts a WAV recording into an MP3 file (64 kbit/s, constant
// bit rate, mono for mono input, at the recording's sample rate) through the
// MP3 encoder library, which is loaded at run time.
//
// LoadLameDll runs once before conversions start; EncodeFile may then run on
// any one thread at a time. Diagnostics go to standard output.

#include "platform/audio/Mp3EncoderLibrary.h"
#include "platform/text/CString.h"

#include <array>
#include <cstdio>

using Mp3Config = std::array<std::uint8_t, audio::kMp3ConfigSize>;

class CEncodeMp3 {
 public:
  CEncodeMp3() = default;
  virtual ~CEncodeMp3() = default;

  // Loads the encoder library; true when every entry point but
  // beWriteInfoTag was found.
  bool LoadLameDll();
  // The same with another library name (a missing one leaves the entry points null).
  bool LoadLameDll(const char* libraryName);

  // Converts the WAV file into a new MP3 file. The MP3 is written under a
  // temporary name beside it, a new file readable by its owner only, and
  // renamed when complete, so an MP3 at `mp3Path` is never a part. Stops at the first failure, deleting what it
  // wrote; true when the conversion ran to its end.
  bool EncodeFile(CString wavPath, CString mp3Path);

  // The last conversion's error text (empty after success).
  const CString& GetErrorText() const { return m_errorText; }

 private:
  bool Fail(const CString& text);
  bool EncodeSamples(std::FILE* wav, std::FILE* mp3, audio::Mp3Stream stream, std::uint32_t samplesPerChunk,
                     std::uint32_t mp3BufferSize);

  audio::Mp3EncoderEntryPoints m_lame;
  CString m_errorText;
};

// Checks the WAV header of `wav`, fills `config` for it and sets
// `dataOffset` to where the samples start. False for a file that is not a
// RIFF WAVE file or whose format chunk is shorter than 16 bytes.
bool ReadWavHeader(Mp3Config& config, std::FILE* wav, long& dataOffset);
