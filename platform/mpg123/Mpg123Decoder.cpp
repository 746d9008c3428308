/*
 * Opens an MPEG audio file through libmpg123 and presents it as an audio::AudioDecoder.
 * OpenMpg123Decoder initializes the library once, opens the file and reads its first format. It
 * fixes the output at signed 16-bit samples with that rate and channel count and scans for the
 * exact length. It then gives the handle to Mpg123Decoder, which owns it and closes and deletes it
 * when destroyed.
 */
#include "platform/mpg123/Mpg123Decoder.h"

#include <mpg123.h>

#include <mutex>

namespace mpg123 {

namespace {

// mpg123_init is needed once per process before any handle (older releases
// are not thread-safe about it).
bool InitLibrary() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
  return ok;
}

class Mpg123Decoder : public audio::AudioDecoder {
 public:
  Mpg123Decoder(mpg123_handle* handle, long rate, int channels, off_t frames)
      : m_handle(handle), m_rate(rate), m_channels(channels), m_frames(frames) {}
  ~Mpg123Decoder() override {
    mpg123_close(m_handle);
    mpg123_delete(m_handle);
  }

  audio::PcmFormat Format() const override {
    audio::PcmFormat format;
    format.samplesPerSecond = static_cast<int>(m_rate);
    format.channels = m_channels;
    return format;
  }

  std::int64_t LengthFrames() const override { return m_frames; }

  // Works in bytes. For example, 1024 stereo frames ask for 4096 bytes, and only whole frames are
  // counted in the result. The loop ends at the stream's end, an error or a read of zero bytes.
  std::size_t Read(std::int16_t* samples, std::size_t frames) override {
    std::size_t wanted = frames * static_cast<std::size_t>(m_channels) * sizeof(std::int16_t);
    std::size_t done = 0;
    while (done < wanted) {
      std::size_t got = 0;
      int result = mpg123_read(m_handle, reinterpret_cast<unsigned char*>(samples) + done, wanted - done, &got);
      done += got;
      if (result == MPG123_NEW_FORMAT) continue;  // format is fixed, so only a notice
      if (result != MPG123_OK || got == 0) break;
    }
    return done / (static_cast<std::size_t>(m_channels) * sizeof(std::int16_t));
  }

  bool Rewind() override { return mpg123_seek(m_handle, 0, SEEK_SET) >= 0; }

 private:
  mpg123_handle* m_handle;
  long m_rate;
  int m_channels;
  off_t m_frames;
};

}  // namespace

std::unique_ptr<audio::AudioDecoder> OpenMpg123Decoder(const std::string& utf8Path, int* error) {
  // A zero code becomes MPG123_ERR, so a null result never comes with error 0.
  auto fail = [error](int code) -> std::unique_ptr<audio::AudioDecoder> {
    if (error) *error = code != 0 ? code : MPG123_ERR;
    return nullptr;
  };
  if (!InitLibrary()) return fail(MPG123_ERR);
  int code = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &code);
  if (!handle) return fail(code);
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_open(handle, utf8Path.c_str()) != MPG123_OK ||
      mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
    // The error code is read before the handle is deleted.
    code = mpg123_errcode(handle);
    mpg123_delete(handle);
    return fail(code);
  }
  // Fix the output to 16-bit samples at the file's rate and channel count.
  mpg123_format_none(handle);
  mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);
  mpg123_scan(handle);  // exact length, also for files without an info tag
  off_t frames = mpg123_length(handle);
  if (error) *error = 0;
  // A negative length, meaning unknown, is reported as 0.
  return std::make_unique<Mpg123Decoder>(handle, rate, channels, frames < 0 ? 0 : frames);
}

}  // namespace mpg123
