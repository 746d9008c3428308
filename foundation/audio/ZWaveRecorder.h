#pragma once

// ZWaveRecorder: records the default microphone into a WAV file, 16-bit PCM,
// mono, 16000 samples per second, and keeps the level of the last buffer for
// the level display.
//
// Start, Stop and the destructor run on the owner's thread; the buffers are
// written on the device part's message thread; GetLevel may be called from
// any thread.

#include "foundation/audio/ZWaveIn.h"
#include "platform/text/CString.h"

#include <atomic>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

class ZWaveRecorder {
 public:
  // `onDeviceLost` is called (on the device part's message thread) when the
  // microphone goes away while a recording runs; what was recorded until
  // then stays in the file, and nothing more is added.
  explicit ZWaveRecorder(std::function<void()> onDeviceLost = {});
  // Completes the header of a recording still running, as Stop does.
  ~ZWaveRecorder();
  ZWaveRecorder(const ZWaveRecorder&) = delete;
  ZWaveRecorder& operator=(const ZWaveRecorder&) = delete;

  // Records into a new WAV file at `path` (its folders are created), readable
  // and writable by its owner only; a link at `path` is not followed. A
  // recording still running is stopped and completed first. On false the
  // error text tells why.
  bool Start(CString path);
  // Stops the device, completes the header, closes the file and returns its
  // full path (empty when no file was open).
  CString Stop();
  CString GetErrorText() const { return m_errorText; }
  // Completes the header of a recording that was never stopped (the process
  // was killed): the size fields from the file's size, the whole header when
  // the file is shorter. False when the file is not such a recording.
  static bool RepairRecording(const CString& path);
  // Root mean square of the samples of the last buffer; 0 after the device opened.
  int GetLevel() const { return m_level.load(); }

  // The device part's data handler (message thread).
  static void OnWaveInData(HWAVEIN device, UINT message, ZWaveRecorder* instance, audio::CaptureBuffer* buffer,
                           std::uintptr_t reserved);

 private:
  bool OpenFile(const CString& path);
  bool WriteHeader();
  void AppendBuffer(const audio::CaptureBuffer& buffer);
  void CloseFile();

  std::FILE* m_file = nullptr;
  std::string m_filePath;  // UTF-8, absolute
  ZWaveIn m_waveIn;
  CString m_errorText;
  std::atomic<std::uint32_t> m_sampleBytes{0};
  std::atomic<int> m_level{0};
  std::function<void()> m_onDeviceLost;
};

// Level of a buffer of signed 16-bit samples: the integer part of the root
// mean square; nothing for a buffer shorter than one sample.
std::optional<int> BufferLevel(const std::uint8_t* data, std::uint32_t bytes);
