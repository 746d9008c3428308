/*
 * Adapts an open libsndfile handle to audio::AudioDecoder, which reads interleaved 16-bit frames.
 * OpenSndfileDecoder opens the path and rejects streams with fewer than 1 or more than 8 channels,
 * or with no positive rate. On success it hands the handle to the decoder, whose destructor closes
 * it.
 */
#include "platform/sndfile/SndfileDecoder.h"

#include <sndfile.h>

namespace sndfile {

namespace {

class SndfileDecoder : public audio::AudioDecoder {
 public:
  SndfileDecoder(SNDFILE* file, const SF_INFO& info) : m_file(file), m_info(info) {}
  ~SndfileDecoder() override { sf_close(m_file); }

  audio::PcmFormat Format() const override {
    audio::PcmFormat format;
    format.samplesPerSecond = m_info.samplerate;
    format.channels = m_info.channels;
    return format;
  }

  std::int64_t LengthFrames() const override { return m_info.frames; }

  std::size_t Read(std::int16_t* samples, std::size_t frames) override {
    // A frame holds one value per channel, so `samples` must hold frames times channels values; a
    // returned count below one is reported as 0 frames.
    sf_count_t got = sf_readf_short(m_file, samples, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

  bool Rewind() override { return sf_seek(m_file, 0, SEEK_SET) == 0; }

 private:
  SNDFILE* m_file;
  SF_INFO m_info;
};

}  // namespace

std::unique_ptr<audio::AudioDecoder> OpenSndfileDecoder(const std::string& utf8Path, int* error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(utf8Path.c_str(), SFM_READ, &info);
  if (!file) {
    // sf_error(nullptr) can report 0 after a failed open, so a failure without its own code is
    // reported as an unrecognised format.
    int code = sf_error(nullptr);
    if (error) *error = code != 0 ? code : SF_ERR_UNRECOGNISED_FORMAT;
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 8 || info.samplerate <= 0) {
    sf_close(file);
    if (error) *error = SF_ERR_UNSUPPORTED_ENCODING;
    return nullptr;
  }
  if (error) *error = 0;
  return std::make_unique<SndfileDecoder>(file, info);
}

}  // namespace sndfile
