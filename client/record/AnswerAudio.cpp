/*
 * Converts one recorded answer between sAnswerAudio and JSON text, going through UTF-8 both ways,
 * and screens texts that look like a JSON object.
 */
#include "client/record/AnswerAudio.h"

#include "client/record/JsonValueText.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"

bool ParseAnswerAudio(const CString& text, sAnswerAudio& answer) {
  Json::Value root;
  if (!JsonParse(text::Utf8FromCString(text), root)) return false;
  // Members are read into locals first and copied only after all five have been read, so a failure
  // at any of them leaves `answer` untouched.
  std::string uuid, versionId, parentVersionId, rule;
  double scores = 0;
  if (!MemberText(root, "UUID", uuid) || !MemberText(root, "versionId", versionId) ||
      !MemberText(root, "parentVersionId", parentVersionId) || !MemberText(root, "CorrectionRule", rule) ||
      !MemberNumber(root, "scores", scores)) {
    return false;
  }
  answer.UUID = text::CStringFromUtf8(uuid);
  answer.versionId = text::CStringFromUtf8(versionId);
  answer.parentVersionId = text::CStringFromUtf8(parentVersionId);
  answer.CorrectionRule = text::CStringFromUtf8(rule);
  // The JSON double is narrowed to the struct's float.
  answer.scores = static_cast<float>(scores);
  std::string audioFile;
  if (MemberText(root, "AudioFile", audioFile)) answer.AudioFile = text::CStringFromUtf8(audioFile);
  return true;
}

CString AnswerAudioToJson(const sAnswerAudio& answer) {
  Json::Value root(Json::objectValue);
  root["UUID"] = text::Utf8FromCString(answer.UUID);
  root["versionId"] = text::Utf8FromCString(answer.versionId);
  root["parentVersionId"] = text::Utf8FromCString(answer.parentVersionId);
  root["CorrectionRule"] = text::Utf8FromCString(answer.CorrectionRule);
  root["scores"] = static_cast<double>(answer.scores);
  root["AudioFile"] = text::Utf8FromCString(answer.AudioFile);
  return text::CStringFromUtf8(JsonWriteStyled(root));
}

bool IsJsonObjectText(const CString& text) {
  // Only the trimmed text's first and last characters are checked, not its content, so " { a } "
  // also passes. The emptiness test comes first because indexing an empty text would go out of
  // range.
  CString trimmed = text;
  trimmed.Trim();
  return !trimmed.IsEmpty() && trimmed[0] == u'{' && trimmed[trimmed.GetLength() - 1] == u'}';
}
