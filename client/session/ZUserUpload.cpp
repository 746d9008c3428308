// The session's upload of answer recordings, on the queue's worker thread.

#include "client/proxy/ZProxyProtocol.h"
#include "client/session/SessionPaths.h"
#include "client/session/UnsentAnswers.h"
#include "client/session/ZUser.h"
#include "foundation/handoff/TextHandoffTable.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/WholeFile.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

bool FileExists(const CString& path) { return !path.IsEmpty() && file::IsFile(text::Utf8FromCString(path)); }

void DeleteFile(const CString& path) {
  if (!path.IsEmpty()) file::RemoveFile(text::Utf8FromCString(path));
}

bool NamePartsAreSafe(const sAnswerAudio& answer) {
  return IsSafeNamePart(answer.UUID) && IsSafeNamePart(answer.versionId);
}

}  // namespace

bool ZUser::UploadFileByProxy(const CString& request, const CString& recordPath) {
  sAnswerAudio answer;
  if (!ParseAnswerAudio(request, answer) || !NamePartsAreSafe(answer)) {
    TheLogFile().WriteLine(u"提交音频请求格式错误:" + request);
    return true;
  }
  const CString key = answer.UUID + u"-" + answer.versionId;
  // Only the student's own recording is sent and then deleted: nothing else
  // that a record names is touched. (No file at all is a recording that
  // never started: dropped below.)
  if (!answer.AudioFile.IsEmpty() && !IsOwnAudioFile(GetAudioFolder(), answer.AudioFile)) {
    TheLogFile().WriteLine(u"上传记录的音频不是本人Audio文件夹中的文件，不上传:" + answer.AudioFile);
    RemoveUploadKey(key);
    return true;
  }
  // Converted to MP3 beside the WAV. The WAV goes only once the MP3 is
  // complete; a failed conversion leaves no half MP3 behind, and the WAV
  // itself is uploaded instead.
  const CString mp3 = Mp3PathOf(answer.AudioFile);
  if (FileExists(answer.AudioFile) && ExtensionOf(answer.AudioFile) == u"wav") {
    if (!m_encoder.EncodeFile(answer.AudioFile, mp3)) {
      DeleteFile(mp3);
    } else if (FileExists(mp3)) {
      DeleteFile(answer.AudioFile);
      answer.AudioFile = mp3;
    }
  } else if (FileExists(mp3)) {
    answer.AudioFile = mp3;  // converted by an earlier attempt
  }
  const CString record = recordPath.IsEmpty() ? AnswerRecordPath(GetWorkId(), GetUserId(), answer) : recordPath;
  if (!FileExists(answer.AudioFile)) {
    // Nothing left to send: retrying would block every later upload.
    TheLogFile().WriteLine(u"上传的音频文件已不存在，放弃上传:" + answer.AudioFile);
    DeleteFile(record);
    RemoveUploadKey(key);
    return true;
  }
  AddUploadKey(key, GetWorkId(), false);  // listed already when it was queued
  bool refusedForGood = false;
  const CString result = ZProxyProtocol::GetInstance()->UploadListenFile(answer, &refusedForGood);
  if (result != u"success") {
    TheLogFile().WriteLine(u"error失败UploadFileByProxy:" + answer.AudioFile);
    WriteUploadRecord(false, request, answer, key, record);
    if (!refusedForGood) return false;
    // Sent again it would be refused again, for ever: kept where the
    // teacher can find it, and out of the way of every later upload.
    const CString aside = SetAnswerAside(GetAudioFolder(), answer.AudioFile, record);
    TheLogFile().WriteLine(u"监考机拒收此音频（" + result + u"），不再重传，已移至:" +
                           (aside.IsEmpty() ? CString(u"（移动失败，留在原处）") : aside));
    RemoveUploadKey(key);
    return true;
  }
  DeleteFile(answer.AudioFile);
  WriteUploadRecord(true, request, answer, key, record);
  BroadcastUploadDone(TheTextHandoffTable().Put(answer.versionId));
  return true;
}

void ZUser::WriteUploadRecord(bool success, const CString& request, const sAnswerAudio& answer, const CString& key,
                              const CString& recordPath) {
  if (success) {
    DeleteFile(answer.AudioFile);
    DeleteFile(recordPath);
    RemoveUploadKey(key);
    return;
  }
  Json::Value record;
  if (!JsonParse(text::Utf8FromCString(request), record)) {
    TheLogFile().WriteLine(u"解析要记录的音频信息失败，不是合法的JSON:");
    TheLogFile().WriteLineA(text::AnsiFromCString(request));
    return;
  }
  TheLogFile().WriteLine(u"error--下面的上传失败记录----");
  TheLogFile().WriteLineA(text::AnsiFromCString(request));
  if (record.isObject() && record.isMember("AudioFile") && record["AudioFile"].isString()) {
    record["AudioFile"] = text::Utf8FromCString(Mp3PathOf(text::CStringFromUtf8(record["AudioFile"].asString())));
  }
  // The first failure's record stays; one that cannot be read is replaced.
  if (!recordPath.IsEmpty() && !HoldsJsonObject(recordPath)) WriteTextFileAtomically(recordPath, record);
}
