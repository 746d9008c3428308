/*
 * Decides whether a reply text may reach a page function raw: a quick shape check first, then a
 * strict parse of its UTF-8 form.
 */
#include "client/webpage/PageReplyText.h"

#include "client/record/AnswerAudio.h"
#include "platform/text/TextCodec.h"

#include <json/reader.h>

#include <memory>
#include <string>

bool IsRawJsonObjectText(const CString& text) {
  if (!IsJsonObjectText(text)) return false;
  Json::CharReaderBuilder builder;
  // Strict mode refuses comments and content after the object, so "{...}); x({...}" fails here.
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string utf8 = text::Utf8FromCString(text);
  Json::Value root;
  std::string errors;
  try {
    return reader->parse(utf8.data(), utf8.data() + utf8.size(), &root, &errors) && root.isObject();
  } catch (const std::exception&) {
    return false;
  }
}
