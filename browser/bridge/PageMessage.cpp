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
  // Written out by hand: a page may post hundreds of messages a second, and
  // building a JSON writer for each cost as much as the rest of the trip
  // through the host. The layout is the JSON writer's compact one, keys in
  // its sorted order, UTF-8 kept raw and only JSON's own escapes.
  static constexpr char kHex[] = "0123456789abcdef";
  const QByteArray utf8 = param.toUtf8();
  std::string text;
  text.reserve(static_cast<size_t>(utf8.size()) + 48);
  text += "{\"MessageParam\":\"";
  for (const char c : utf8) {
    switch (c) {
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      case '\b': text += "\\b"; break;
      case '\f': text += "\\f"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          text += "\\u00";
          text += kHex[(c >> 4) & 0xF];
          text += kHex[c & 0xF];
        } else {
          text += c;
        }
        break;
    }
  }
  text += "\",\"MessageType\":";
  text += std::to_string(type);
  text += '}';
  return text;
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
