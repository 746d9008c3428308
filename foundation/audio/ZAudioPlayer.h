#pragma once

// ZAudioPlayer: plays one audio file at a time, once or looped. It starts
// with the system's "device" decoder; when that refuses a file it switches
// for good to the "library" decoder and plays every later file through it.
// Lengths and positions are in the mode's own unit: milliseconds in device
// mode, bytes of decoded 16-bit audio in library mode.
//
// Used on its owner's thread (the UI thread); playback runs on a thread of
// its own.

#include "platform/audio/FilePlayer.h"
#include "platform/text/CString.h"

#include <cstdint>

class ZAudioPlayer {
 public:
  ZAudioPlayer() = default;
  ~ZAudioPlayer() { Close(); }
  ZAudioPlayer(const ZAudioPlayer&) = delete;
  ZAudioPlayer& operator=(const ZAudioPlayer&) = delete;

  // Device-mode playing happens only while the enabled flag is non-zero;
  // owners set it to 1 when they are built.
  void SetEnabled(int enabled) { m_enabled = enabled; }

  // Always true; a file the device refuses switches to library mode (logged).
  bool Open(CString path);
  // True when playing was started.
  bool Play(bool loop);
  // Length and position of the open file in the mode's unit; 0 without one.
  std::int64_t GetLength() const;
  std::int64_t GetPosition() const;
  // Stops and releases the file (device) or the stream (library). True.
  bool Close();

  bool IsLibraryMode() const { return m_libraryMode != 0; }
  const CString& GetPath() const { return m_path; }

 private:
  std::int64_t InModeUnits(const audio::FilePlayer& player, std::int64_t frames) const;

  CString m_path;
  int m_enabled = 0;
  int m_libraryMode = 0;
  audio::FilePlayer m_device;   // device mode: open from Open to Close
  audio::FilePlayer m_library;  // library mode: a new stream per Play
};
