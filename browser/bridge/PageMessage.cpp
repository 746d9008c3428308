#include "browser/bridge/PageMessage.h"

#include <json/json.h>

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace webvane {

namespace {

constexpr const char* kTypeKey = "MessageType";
constexpr const char* kParamKey = "MessageParam";

}  // namespace

std::optional<int> PageMessageType(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(number);
}

std::string PageMessageText(int type, const QString& param) {
  Json::Value message(Json::objectValue);
  message[kTypeKey] = type;
  message[kParamKey] = param.toStdString();
  // No indentation writes the compact layout (no blanks, no line end);
  // emitUTF8 keeps the text's UTF-8 as it is, escaping only what JSON must.
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, message);
}

std::optional<PageMessage> ParsePageMessage(std::string_view text) {
  Json::Value root;
  try {
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) return std::nullopt;
  } catch (const std::exception&) {
    // jsoncpp throws on nesting deeper than its limit.
    return std::nullopt;
  }
  const Json::Value& object = root;
  if (!object.isObject()) return std::nullopt;
  PageMessage message;
  if (const Json::Value& type = object[kTypeKey]; type.isInt()) message.type = type.asInt();
  if (const Json::Value& param = object[kParamKey]; param.isString()) message.param = param.asString();
  return message;
}

}  // namespace webvane
