/*
 * Builds the work-data JSON by walking a table of member names paired with pointers to the
 * record's text fields, then adds the three members that are not taken from the table.
 */
#include "client/record/WorkDataBuilder.h"

#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"

CString BuildWorkDataJson(const WorkRecord& record) {
  // The table holds pointers into `record` and is used only within this call; a new text member
  // needs only a new row here. The record's reserved field has no row, so it never appears.
  const std::pair<const char*, const CString*> texts[] = {
      {"UserName", &record.realName},
      {"BrandId", &record.brandId},
      {"url", &record.packageUrl},
      {"workId", &record.workId},
      {"classId", &record.classId},
      {"packageId", &record.packageId},
      {"cId", &record.cId},
      {"versionId", &record.versionId},
      {"parentVersionId", &record.parentVersionId},
      {"resourceName", &record.resourceName},
      {"resourceType", &record.resourceType},
      {"contentId", &record.contentId},
      {"workType", &record.workType},
      {"checkedResource", &record.checkedResource},
      {"startIndex", &record.startIndex},
      {"currentIndex", &record.currentIndex},
      {"currentSmallIndex", &record.currentSmallIndex},
      {"answerJson", &record.answerJson},
      {"answerTime", &record.answerTime},
      {"UUID", &record.UUID},
      {"callBack", &record.catalogueCallBack},
      {"UserID", &record.userIdText},
      {"WorkDataDir", &record.workDataDir},
      {"WorkDataJson", &record.workDataJson},
  };
  Json::Value root(Json::objectValue);
  for (const auto& [key, value] : texts) root[key] = text::Utf8FromCString(*value);
  root["moduleId"] = record.moduleId;
  root["workScore"] = static_cast<double>(record.workScore);
  // Set after the table, so "AgentMode" is always the string "1" and never comes from the record.
  root["AgentMode"] = "1";
  return text::CStringFromUtf8(JsonWriteStyled(root));
}
