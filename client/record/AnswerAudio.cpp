#include "client/record/AnswerAudio.h"

#include "client/record/JsonValueText.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"

namespace {

CString Wide(const std::string& utf8) { return CString(text::Utf16FromUtf8(utf8)); }
std::string Utf8(const CString& wide) { return text::Utf8FromUtf16(wide.Str()); }

}  // namespace

bool ParseAnswerAudio(const CString& text, sAnswerAudio& answer) {
  Json::Value root;
  if (!JsonParse(Utf8(text), root)) return false;
  std::string uuid, versionId, parentVersionId, rule;
  double scores = 0;
  if (!MemberText(root, "UUID", uuid) || !MemberText(root, "versionId", versionId) ||
      !MemberText(root, "parentVersionId", parentVersionId) || !MemberText(root, "CorrectionRule", rule) ||
      !MemberNumber(root, "scores", scores)) {
    return false;
  }
  answer.UUID = Wide(uuid);
  answer.versionId = Wide(versionId);
  answer.parentVersionId = Wide(parentVersionId);
  answer.CorrectionRule = Wide(rule);
  answer.scores = static_cast<float>(scores);
  std::string audioFile;
  if (MemberText(root, "AudioFile", audioFile)) answer.AudioFile = Wide(audioFile);
  return true;
}

CString AnswerAudioToJson(const sAnswerAudio& answer) {
  Json::Value root(Json::objectValue);
  root["UUID"] = Utf8(answer.UUID);
  root["versionId"] = Utf8(answer.versionId);
  root["parentVersionId"] = Utf8(answer.parentVersionId);
  root["CorrectionRule"] = Utf8(answer.CorrectionRule);
  root["scores"] = static_cast<double>(answer.scores);
  root["AudioFile"] = Utf8(answer.AudioFile);
  return Wide(JsonWriteStyled(root));
}

bool IsJsonObjectText(const CString& text) {
  CString trimmed = text;
  trimmed.Trim();
  return !trimmed.IsEmpty() && trimmed[0] == u'{' && trimmed[trimmed.GetLength() - 1] == u'}';
}
