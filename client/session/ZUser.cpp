#include "client/session/ZUser.h"

#include "client/session/PendingAnswers.h"
#include "foundation/handoff/TextHandoffTable.h"
#include "foundation/json/Json.h"
#include "foundation/util/WholeFile.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/TimeAndIds.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"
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
  m_laterRetries.Stop();
  m_queue.Stop();
}

bool ZUser::HoldsUpSubmission(const UploadInProgress& upload, const CString& currentWork) {
  // An earlier run's answer of no known work may be any exam's: were it to
  // count, an answer the server never takes would block every later exam.
  return !upload.earlierRun || (!upload.workId.IsEmpty() && upload.workId == currentWork);
}

bool ZUser::HoldsUpSubmission(const CString& request) const {
  sAnswerAudio answer;
  if (!ParseAnswerAudio(request, answer)) return true;
  const CString key = answer.UUID + u"-" + answer.versionId;
  const CString work = GetWorkId();
  std::lock_guard<std::mutex> guard(m_lock);
  return std::any_of(m_uploadsInProgress.begin(), m_uploadsInProgress.end(), [&](const UploadInProgress& upload) {
    return upload.key == key && HoldsUpSubmission(upload, work);
  });
}

int ZUser::GetUploadsInProgressCount() const {
  const CString work = GetWorkId();
  std::lock_guard<std::mutex> guard(m_lock);
  return static_cast<int>(
      std::count_if(m_uploadsInProgress.begin(), m_uploadsInProgress.end(),
                    [&work](const UploadInProgress& upload) { return HoldsUpSubmission(upload, work); }));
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

void ZUser::SetErrorNotice(std::function<void(const CString&)> notice) { m_errorNotice = std::move(notice); }

void ZUser::ShowError(const CString& text) {
  if (m_errorNotice) {
    m_errorNotice(text);
  } else {
    TheLogFile().WriteLine(text);
  }
}

void ZUser::OnRecordingFailed(const CString& reason) {
  // The main window sees it on its next recording tick and tells the page.
  TheLogFile().WriteLine(u"录音失败：" + reason);
}

bool ZUser::StartAnswerRecording(const CString& request, CString& failure) {
  m_recorder.Stop();
  m_currentAnswer = sAnswerAudio();
  m_currentRecordPath.Empty();
  const bool parsed = ParseAnswerAudio(request, m_currentAnswer) && IsSafeNamePart(m_currentAnswer.versionId);
  const CString path =
      parsed ? AnswerRecordingPath(GetWorkId(), GetUserId(), m_currentAnswer.UUID, GetCurrentTime64()) : CString();
  if (path.IsEmpty()) {
    ShowError(u"录音请求格式错误：\n" + request);
    failure = u"录音请求格式错误";
    return false;
  }
  // The page's time for the answer runs from its request: the microphone
  // starts first, and the record that keeps the answer over a crash is
  // written while it hears the student (writing it waits for the disk).
  if (!m_recorder.Start(path)) {
    TheLogFile().WriteLine(u"录音失败：" + m_recorder.GetErrorText());
    failure = RecordingStartFailureText(m_recorder.GetErrorText());
    m_recorder.Stop();
    DiscardCurrentAnswer(path);
    return false;
  }
  m_currentRecordPath = AnswerRecordPath(GetWorkId(), GetUserId(), m_currentAnswer);
  sAnswerAudio pending = m_currentAnswer;
  pending.AudioFile = Mp3PathOf(path);
  Json::Value record;
  if (!JsonParse(text::Utf8FromCString(AnswerAudioToJson(pending)), record) ||
      !WriteTextFileAtomically(m_currentRecordPath, record)) {
    TheLogFile().WriteLine(u"写入上传记录失败:" + m_currentRecordPath);
  }
  return true;
}

CString ZUser::QueueAnswerUpload() {
  const CString audio = m_recorder.Stop();
  CString failure;
  if (m_recorder.HasFailed()) {
    failure = m_recorder.GetFailureText();
  } else if (audio.IsEmpty() || m_recorder.GetSampleBytes() == 0) {
    failure = kRecordingNoSound;
  }
  if (!failure.IsEmpty()) {
    TheLogFile().WriteLine(u"录音不完整，不作为答案上传:" + audio + u" " + failure);
    DiscardCurrentAnswer(audio);
    return failure;
  }
  m_currentAnswer.AudioFile = audio;
  CReqPack request(kRequestUploadAnswer, AnswerAudioToJson(m_currentAnswer));
  request.text2 = m_currentRecordPath;
  // Counted from now: the conversion before the upload takes a while, and
  // the work must not be submitted meanwhile.
  AddUploadKey(m_currentAnswer.UUID + u"-" + m_currentAnswer.versionId, GetWorkId(), false);
  m_queue.Push(request);
  return CString();
}

void ZUser::DiscardCurrentAnswer(const CString& audioPath) {
  if (!audioPath.IsEmpty()) file::RemoveFile(text::Utf8FromCString(audioPath));
  if (!m_currentRecordPath.IsEmpty()) file::RemoveFile(text::Utf8FromCString(m_currentRecordPath));
  m_currentRecordPath.Empty();
  m_currentAnswer = sAnswerAudio();
}

void ZUser::ResumePendingUploads() {
  // The scan also clears what writes of an earlier run left half done, so
  // it must run before this run writes anything there.
  if (m_resumed) return;
  m_resumed = true;
  for (const PendingAnswer& answer : FindPendingAnswers(GetAudioFolder(), GetUserId())) {
    if (!AddUploadKey(answer.key, answer.workId, true)) continue;  // already on its way
    TheLogFile().WriteLine(u"重新上传上次未完成的音频:" + answer.recordPath);
    CReqPack request(kRequestUploadAnswer, answer.request);
    request.text2 = answer.recordPath;
    m_queue.Push(request);
  }
}

int ZUser::GetRecordingLevel() const { return m_recorder.GetLevel(); }

void ZUser::HandleRequest(CReqPack* request) {
  if (request->code != kRequestUploadAnswer) return;
  if (UploadFileByProxy(request->text1, request->text2)) return;
  if (!HoldsUpSubmission(request->text1)) {
    m_laterRetries.PushAfter(*request, std::chrono::milliseconds(m_retryDelayMs.load()));
  } else if (WaitBeforeRetry()) {
    m_queue.Push(*request);
  }
}

bool ZUser::WaitBeforeRetry() {
  std::unique_lock<std::mutex> lock(m_shutdownLock);
  return !m_shutdownSignal.wait_for(lock, std::chrono::milliseconds(m_retryDelayMs.load()),
                                    [this] { return m_shuttingDown; });
}

bool ZUser::AddUploadKey(const CString& key, const CString& workId, bool earlierRun) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto listed = [&key](const UploadInProgress& upload) { return upload.key == key; };
  if (std::any_of(m_uploadsInProgress.begin(), m_uploadsInProgress.end(), listed)) return false;
  m_uploadsInProgress.push_back(UploadInProgress{key, workId, earlierRun});
  return true;
}

void ZUser::RemoveUploadKey(const CString& key) {
  std::lock_guard<std::mutex> guard(m_lock);
  std::erase_if(m_uploadsInProgress, [&key](const UploadInProgress& upload) { return upload.key == key; });
}

ZUser& TheUser() {
  static ZUser user;
  return user;
}
