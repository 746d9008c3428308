#include "browser/bridge/PageMessage.h"

#include <json/json.h>

#include <cmath>
#include <limits>

#include "foundation/json/Json.h"

namespace webvane {

std::optional<int> PageMessageType(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(number);
}

std::string PageMessageText(int type, const QString& param) {
  Json::Value message(Json::objectValue);
  message["MessageType"] = type;
  message["MessageParam"] = param.toStdString();
  return JsonWriteCompact(message);
}

}  // namespace webvane
