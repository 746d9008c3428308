#include "client/session/PendingAnswers.h"

#include "client/record/AnswerAudio.h"
#include "client/session/SessionPaths.h"
#include "foundation/audio/ZWaveRecorder.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/WholeFile.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr char kRecordSuffix[] = ".config";
constexpr char kSubmitCacheSuffix[] = "_submit.config";

bool IsFile(const CString& path) { return file::IsFile(text::Utf8FromCString(path)); }

// The answer of a record file that belongs to `userId`: its name must be
// the one the client gives that answer's record, whatever the work - also
// none, for an answer recorded before the work's id was known. `workId`
// becomes the work the name gives.
bool ReadRecord(const CString& path, const std::string& name, const CString& userId, sAnswerAudio& answer,
                CString& workId) {
  // Records are written in the ANSI code page.
  FileBuffer bytes;
  if (!ReadWholeFile(path, bytes) || bytes.Size() == 0) return false;
  if (!ParseAnswerAudio(text::CStringFromAnsi(std::string_view(bytes.Data(), bytes.Size())), answer)) return false;
  if (!IsSafeNamePart(answer.UUID) || !IsSafeNamePart(answer.versionId)) return false;
  CString uuid = answer.UUID;
  uuid.Remove(u' ');
  const std::string tail = text::Utf8FromCString(u"_" + userId + u"_" + uuid + u"_" + answer.versionId) + kRecordSuffix;
  if (!name.ends_with(tail)) return false;
  workId = text::CStringFromUtf8(name.substr(0, name.size() - tail.size()));
  return true;
}

// The WAV that a record's MP3 is converted from.
CString WavBeside(const CString& mp3) { return mp3.Left(mp3.GetLength() - 3) + u"wav"; }

// The audio to send for a record whose "AudioFile" names `mp3`: the WAV beside
// it while one is there (the conversion did not finish), else the MP3.
CString AudioOf(const CString& mp3) {
  const CString wav = WavBeside(mp3);
  if (ExtensionOf(mp3) == u"mp3" && IsFile(wav)) {
    if (!ZWaveRecorder::RepairRecording(wav)) TheLogFile().WriteLine(u"音频文件头无法修复:" + wav);
    return wav;
  }
  return IsFile(mp3) ? mp3 : CString();
}

}  // namespace

std::vector<PendingAnswer> FindPendingAnswers(const CString& audioFolder, const CString& userId) {
  std::vector<PendingAnswer> pending;
  std::vector<file::DirEntry> entries;
  if (userId.IsEmpty() || !file::ListDirectory(text::Utf8FromCString(audioFolder), entries)) return pending;
  std::sort(entries.begin(), entries.end(),
            [](const file::DirEntry& a, const file::DirEntry& b) { return a.name < b.name; });
  const CString folder = audioFolder.Right(1) == u"/" ? audioFolder : audioFolder + u"/";
  for (const file::DirEntry& entry : entries) {
    if (entry.kind != file::EntryKind::File) continue;
    const CString path = folder + text::CStringFromUtf8(entry.name);
    if (file::IsTemporarySiblingName(entry.name)) {
      file::RemoveFile(text::Utf8FromCString(path));  // a write that a kill cut short
      continue;
    }
    if (!entry.name.ends_with(kRecordSuffix) || entry.name.ends_with(kSubmitCacheSuffix)) continue;
    sAnswerAudio answer;
    CString workId;
    if (!ReadRecord(path, entry.name, userId, answer, workId)) continue;
    if (!IsOwnAudioFile(folder, answer.AudioFile) || !IsOwnAudioFile(folder, WavBeside(answer.AudioFile))) {
      TheLogFile().WriteLine(u"上传记录的音频不是本人Audio文件夹中的文件，不上传:" + path);
      continue;
    }
    const CString audio = AudioOf(answer.AudioFile);
    if (audio.IsEmpty()) {
      TheLogFile().WriteLine(u"上传记录的音频已不存在，删除记录:" + path);
      file::RemoveFile(text::Utf8FromCString(path));
      continue;
    }
    const CString key = answer.UUID + u"-" + answer.versionId;
    answer.AudioFile = audio;
    pending.push_back(PendingAnswer{AnswerAudioToJson(answer), path, key, workId});
  }
  return pending;
}
