#include "client/session/ZUser.h"

#include "foundation/handoff/TextHandoffTable.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/TimeAndIds.h"
#include "platform/window/Window.h"

#include <algorithm>

ZUser::ZUser() : m_identity(TheSessionIdentity()) {
  // The worker writes to both until this session ends: make them first, so
  // that they are destroyed after it at exit.
  TheLogFile();
  TheTextHandoffTable();
  m_encoder.LoadLameDll();
  m_queue.Start(this);
}

ZUser::~ZUser() {
  {
    std::lock_guard<std::mutex> guard(m_shutdownLock);
    m_shuttingDown = true;
  }
  m_shutdownSignal.notify_all();
  // No request may run on a half-destroyed session.
  m_queue.Stop();
}

int ZUser::GetUploadsInProgressCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<int>(m_uploadsInProgress.size());
}

CString ZUser::GetStudentDataFolder(const CString& packageId, const CString& versionId,
                                    const CString& parentVersionId) const {
  return StudentDataFolder(GetUserId(), packageId, versionId, parentVersionId);
}

CString ZUser::GetStudentDataFolder(const WorkRecord& record) const {
  return GetStudentDataFolder(record.packageId, record.versionId, record.parentVersionId);
}

void ZUser::RegisterWindow(HWND hwnd) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_windows[hwnd] = hwnd;
}

void ZUser::UnregisterWindow(HWND hwnd) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_windows.erase(hwnd);
}

void ZUser::BroadcastUploadDone(int id) {
  std::lock_guard<std::mutex> guard(m_lock);
  for (const auto& [key, hwnd] : m_windows) {
    if (IsWindow(hwnd)) PostMessage(hwnd, WM_UPLOAD_COMPLETED, 1, id);
  }
}

void ZUser::SetErrorNotice(std::function<void(const CString&)> notice) {
  m_errorNotice = std::move(notice);
}

void ZUser::ShowError(const CString& text) {
  if (m_errorNotice) {
    m_errorNotice(text);
  } else {
    TheLogFile().WriteLine(text);
  }
}

void ZUser::StartAnswerRecording(const CString& request) {
  m_recorder.Stop();
  m_currentAnswer = sAnswerAudio();
  const bool parsed = ParseAnswerAudio(request, m_currentAnswer);
  const CString path =
      parsed ? AnswerRecordingPath(GetWorkId(), GetUserId(), m_currentAnswer.UUID, GetCurrentTime64())
             : CString();
  if (path.IsEmpty()) {
    ShowError(u"录音请求格式错误：\n" + request);
    return;
  }
  if (!m_recorder.Start(path)) {
    TheLogFile().WriteLine(u"录音失败：" + m_recorder.GetErrorText());
  }
}

void ZUser::QueueAnswerUpload() {
  m_currentAnswer.AudioFile = m_recorder.Stop();
  m_queue.Push(CReqPack(kRequestUploadAnswer, AnswerAudioToJson(m_currentAnswer)));
}

int ZUser::GetRecordingLevel() const { return m_recorder.GetLevel(); }

void ZUser::HandleRequest(CReqPack* request) {
  if (request->code != kRequestUploadAnswer) return;
  if (UploadFileByProxy(request->text1)) return;
  if (WaitBeforeRetry()) m_queue.Push(*request);
}

bool ZUser::WaitBeforeRetry() {
  std::unique_lock<std::mutex> lock(m_shutdownLock);
  return !m_shutdownSignal.wait_for(lock, std::chrono::milliseconds(m_retryDelayMs.load()),
                                    [this] { return m_shuttingDown; });
}

void ZUser::AddUploadKey(const CString& key) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (std::find(m_uploadsInProgress.begin(), m_uploadsInProgress.end(), key) ==
      m_uploadsInProgress.end()) {
    m_uploadsInProgress.push_back(key);
  }
}

void ZUser::RemoveUploadKey(const CString& key) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_uploadsInProgress.erase(std::remove(m_uploadsInProgress.begin(), m_uploadsInProgress.end(), key),
                            m_uploadsInProgress.end());
}

ZUser& TheUser() {
  static ZUser user;
  return user;
}
