/*
 * Writes a WAV header to a new file, opens the capture device with this recorder as its data
 * handler, and appends each filled buffer as the message thread delivers it. Stop closes the
 * device first and then writes the sizes from m_sampleBytes into the header. A lost device or a
 * failed write is recorded once under m_failureLock and reported through the callback. After that
 * no buffer is appended, so the file ends at the gap. The counters are atomics because the message
 * thread writes them while other threads read them.
 */
#include "foundation/audio/ZWaveRecorder.h"

#include "foundation/audio/WavFormat.h"
#include "foundation/disk/CDiskObject.h"
#include "platform/text/TextCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace {

// One format for recording and for RepairRecording, so a repaired header describes the same audio.
audio::PcmFormat RecordingFormat() {
  audio::PcmFormat format;
  format.samplesPerSecond = 16000;
  format.channels = 1;
  format.bitsPerSample = 16;
  return format;
}

}  // namespace

// Little-endian samples; an odd last byte is ignored. Example: bytes for 3 and -4 give 9+16=25,
// 25/2=12.5, root 3.53, level 3.
std::optional<int> BufferLevel(const std::uint8_t* data, std::uint32_t bytes) {
  std::uint32_t samples = bytes / 2;
  if (samples == 0) return std::nullopt;
  std::uint64_t sumOfSquares = 0;
  for (std::uint32_t i = 0; i < samples; ++i) {
    auto s = static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
    // 64-bit because one square can reach 2^30 and the 1024 samples of a 2048-byte buffer sum to
    // about 2^40.
    sumOfSquares += static_cast<std::uint64_t>(static_cast<std::int64_t>(s) * s);
  }
  return static_cast<int>(std::sqrt(static_cast<double>(sumOfSquares) / samples));
}

CString RecordingStartFailureText(const CString& errorText) {
  if (errorText == CString(kNoCaptureDevice)) return u"没有检测到录音设备！请检查麦克风后重新录音。";
  return u"录音失败：" + errorText;
}

ZWaveRecorder::ZWaveRecorder(FailureFn onFailed) : m_onFailed(std::move(onFailed)) {}

ZWaveRecorder::~ZWaveRecorder() { Stop(); }

bool ZWaveRecorder::RepairRecording(const CString& path) {
  return RepairWavSizes(text::Utf8FromCString(path), RecordingFormat());
}

bool ZWaveRecorder::Start(CString path) {
  m_errorText.Empty();
  // A recording still running is completed, not left with empty size fields.
  if (m_file) Stop();
  {
    // Cleared under the lock that Fail takes to check and set the flag.
    std::lock_guard<std::mutex> guard(m_failureLock);
    m_failed = false;
    m_failureText.Empty();
  }
  m_waveIn.SetFormat(RecordingFormat());
  if (!OpenFile(path)) {
    m_errorText = u"创建音频文件失败";
    return false;
  }
  if (!WriteHeader()) {
    m_errorText = u"创建音频文件头失败";
    return false;
  }
  if (m_waveIn.Open(this) != 0) {
    m_errorText = m_waveIn.GetErrorText();
    return false;
  }
  // Zeroed before the device starts, so the count covers only this recording.
  m_sampleBytes = 0;
  if (m_waveIn.Start() != 0) {
    m_errorText = m_waveIn.GetErrorText();
    return false;
  }
  return true;
}

bool ZWaveRecorder::OpenFile(const CString& path) {
  CloseFile();
  std::string utf8 = text::Utf8FromCString(path);
  std::filesystem::path target(utf8);
  if (target.has_parent_path()) {
    CDiskObject disk;
    // Start fails when the parent folders cannot be created.
    if (!disk.CreateDirectory(text::Utf16FromUtf8(target.parent_path().string()))) return false;
  }
  // A recording is the student's alone from its first byte; a link at its
  // name is not followed, and an older file of that name is taken over
  // whole, its rights narrowed.
  const int fd = open(utf8.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // open's mode applies only to a new file, so fchmod narrows an existing one too. On success
  // m_file owns the descriptor; otherwise it is closed here.
  if (fchmod(fd, 0600) != 0 || !(m_file = fdopen(fd, "w+b"))) {
    close(fd);
    return false;
  }
  // Each buffer goes to the file as it arrives, so a crash keeps what was recorded.
  std::setvbuf(m_file, nullptr, _IONBF, 0);
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(target, error);
  // Falls back to the path as given when it cannot be made absolute.
  m_filePath = error ? utf8 : absolute.lexically_normal().string();
  return true;
}

bool ZWaveRecorder::WriteHeader() {
  if (!m_file) return false;
  auto header = MakeWavHeader(m_waveIn.GetFormat());
  // The header goes at offset 0; its size fields are completed by Stop.
  return std::fseek(m_file, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), m_file) == header.size();
}

CString ZWaveRecorder::Stop() {
  // The device is closed first so no buffer is appended while the header is completed and the file
  // closed.
  m_waveIn.Close();
  if (!m_file) return CString();
  CompleteWavHeader(m_file, m_sampleBytes.load());
  CString path = text::CStringFromUtf8(m_filePath);
  CloseFile();
  return path;
}

void ZWaveRecorder::CloseFile() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

void ZWaveRecorder::OnWaveInData(HWAVEIN device, UINT message, ZWaveRecorder* instance, audio::CaptureBuffer* buffer,
                                 std::uintptr_t) {
  // Ignores events for any device other than this recorder's.
  if (!instance || device != instance->m_waveIn.GetHandle()) return;
  if (message == MM_WIM_OPEN || message == MM_WIM_CLOSE) {
    instance->m_level = 0;
    if (message == MM_WIM_CLOSE) instance->Fail(kRecordingDeviceLost);
  } else if (message == MM_WIM_DATA && buffer) {
    instance->AppendBuffer(*buffer);
  }
}

void ZWaveRecorder::AppendBuffer(const audio::CaptureBuffer& buffer) {
  if (m_failed) return;  // the answer is cut already: nothing after the gap
  if (m_file && buffer.recorded > 0) {
    // Count only what reached the file, so the header matches its content.
    errno = 0;
    std::size_t written = std::fwrite(buffer.data, 1, buffer.recorded, m_file);
    // A partial write is still counted, keeping the header true to the bytes on disk.
    m_sampleBytes += static_cast<std::uint32_t>(written);
    if (written < buffer.recorded) {
      Fail(errno == ENOSPC || errno == EDQUOT ? kRecordingDiskFull : kRecordingWriteFailed);
      return;
    }
  }
  // An empty buffer or a failed write keeps the previous level.
  if (std::optional<int> level = BufferLevel(buffer.data, buffer.recorded)) m_level = *level;
}

CString ZWaveRecorder::GetFailureText() const {
  std::lock_guard<std::mutex> guard(m_failureLock);
  return m_failureText;
}

void ZWaveRecorder::Fail(const CString& reason) {
  {
    std::lock_guard<std::mutex> guard(m_failureLock);
    // The first failure wins; later calls change nothing.
    if (m_failed) return;
    m_failureText = reason;
    m_failed = true;
  }
  m_level = 0;
  // Called outside the lock, so the callback may call GetFailureText.
  if (m_onFailed) m_onFailed(reason);
}
