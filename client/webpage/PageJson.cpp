#include "client/webpage/PageJson.h"

#include "client/record/JsonValueText.h"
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
