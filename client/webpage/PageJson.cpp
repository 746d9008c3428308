/*
 * Reads page JSON members as text through the lenient MemberText form and converts them from
 * UTF-8; TextMemberOrEmpty relies on ReadTextMember assigning its output only on success.
 */
#include "client/webpage/PageJson.h"

#include "client/record/JsonValueText.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"

bool ReadTextMember(const Json::Value& object, const char* key, CString& out) {
  std::string value;
  if (!MemberText(object, key, value)) return false;
  out = text::CStringFromUtf8(value);
  return true;
}

CString TextMemberOrEmpty(const Json::Value& object, const char* key) {
  CString value;
  ReadTextMember(object, key, value);
  return value;
}

const Json::Value* ExamDataWithUrl(const Json::Value& works) {
  const Json::Value& examData = JsonMember(works, "examData");
  // Only an object that holds a downLoadUrl member qualifies; that member's value is not checked
  // here.
  return examData.isObject() && examData.isMember("downLoadUrl") ? &examData : nullptr;
}
