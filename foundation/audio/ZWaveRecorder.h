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
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class ZWaveRecorder {
 public:
  // Called once, on the device part's message thread, when a running
  // recording ends by itself: the microphone went away, or the file could
  // not take a buffer (disk full, I/O error). `reason` says which, in words
  // for the student. What reached the file until then stays there, nothing
  // more is added, and Stop still completes the header.
  using FailureFn = std::function<void(const CString& reason)>;

  explicit ZWaveRecorder(FailureFn onFailed = {});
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
  // Sample bytes in the file of the recording that runs or was stopped last.
  std::uint32_t GetSampleBytes() const { return m_sampleBytes.load(); }
  // True once the running (or last) recording ended by itself (see FailureFn).
  bool HasFailed() const { return m_failed.load(); }
  // Why it did; empty while it has not. Any thread.
  CString GetFailureText() const;

  // The device part's data handler (message thread).
  static void OnWaveInData(HWAVEIN device, UINT message, ZWaveRecorder* instance, audio::CaptureBuffer* buffer,
                           std::uintptr_t reserved);

 private:
  bool OpenFile(const CString& path);
  bool WriteHeader();
  void AppendBuffer(const audio::CaptureBuffer& buffer);
  void Fail(const CString& reason);
  void CloseFile();

  std::FILE* m_file = nullptr;
  std::string m_filePath;  // UTF-8, absolute
  ZWaveIn m_waveIn;
  CString m_errorText;
  std::atomic<std::uint32_t> m_sampleBytes{0};
  std::atomic<int> m_level{0};
  std::atomic<bool> m_failed{false};
  mutable std::mutex m_failureLock;
  CString m_failureText;  // guarded by m_failureLock
  FailureFn m_onFailed;
};

// The student's words for a recording that ended by itself.
inline constexpr char16_t kRecordingDeviceLost[] = u"录音设备已断开，录音已停止，请检查麦克风。";
inline constexpr char16_t kRecordingDiskFull[] = u"磁盘空间已满，录音无法保存，请告诉监考老师。";
inline constexpr char16_t kRecordingWriteFailed[] = u"录音文件写入失败，录音已停止，请告诉监考老师。";
// A recording that ran its time and holds no sound at all.
inline constexpr char16_t kRecordingNoSound[] = u"没有录到声音，请检查麦克风后重新录音。";

// The student's words for a recording that could not start, from the
// recorder's error text: no microphone is told as the device test tells it.
CString RecordingStartFailureText(const CString& errorText);

// Level of a buffer of signed 16-bit samples: the integer part of the root
// mean square; nothing for a buffer shorter than one sample.
std::optional<int> BufferLevel(const std::uint8_t* data, std::uint32_t bytes);
