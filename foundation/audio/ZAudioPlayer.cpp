/*
 * Plays one file through one of two FilePlayers: `m_device`, with a decoder from
 * OpenDeviceDecoder, or `m_library` once that decoder could not open a file. Open switches to
 * library mode and logs the device error. Length and position come in units that depend on the
 * mode.
 */
#include "foundation/audio/ZAudioPlayer.h"

#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"

#include <cstdio>

bool ZAudioPlayer::Open(CString path) {
  m_path = path;
  // In library mode Open only stores the path; Play makes the decoder. Nothing here switches the
  // mode back.
  if (IsLibraryMode()) return true;
  if (m_device.HasDecoder()) {
    m_device.Close();
    std::printf("mciSendCommand MCI_CLOSE\n");
  }
  int error = 0;
  std::unique_ptr<audio::AudioDecoder> decoder = audio::OpenDeviceDecoder(text::Utf8FromCString(path), &error);
  if (!decoder) {
    m_libraryMode = 1;
    CString line;
    line.Format(u"启用Bass模式处理，因为MCI设备ErrCode=%d", error);
    TheLogFile().WriteLine(line);
    return true;
  }
  m_device.SetDecoder(std::move(decoder));
  return true;
}

bool ZAudioPlayer::Play(bool loop) {
  if (!IsLibraryMode()) {
    // Device playback also needs `m_enabled` to be nonzero.
    if (!m_device.HasDecoder() || m_enabled == 0) return false;
    return m_device.Play(loop);
  }
  // Each play makes a new stream; one that cannot be made plays nothing and has length 0.
  m_library.SetDecoder(audio::OpenLibraryDecoder(text::Utf8FromCString(m_path), nullptr));
  return m_library.Play(loop);
}

std::int64_t ZAudioPlayer::InModeUnits(const audio::FilePlayer& player, std::int64_t frames) const {
  // Library mode gives frames times channels times 2, as for 16-bit samples: 44100 stereo frames
  // give 176400. Device mode gives milliseconds: 44100 frames at 44100 Hz give 1000, and an
  // unknown rate gives 0.
  if (IsLibraryMode()) return frames * player.Channels() * 2;
  if (player.SamplesPerSecond() <= 0) return 0;
  return frames * 1000 / player.SamplesPerSecond();
}

std::int64_t ZAudioPlayer::GetLength() const {
  const audio::FilePlayer& player = IsLibraryMode() ? m_library : m_device;
  return InModeUnits(player, player.LengthFrames());
}

std::int64_t ZAudioPlayer::GetPosition() const {
  const audio::FilePlayer& player = IsLibraryMode() ? m_library : m_device;
  return InModeUnits(player, player.PositionFrames());
}

bool ZAudioPlayer::Close() {
  if (IsLibraryMode()) {
    m_library.Close();
  } else {
    m_device.Close();
  }
  return true;
}
