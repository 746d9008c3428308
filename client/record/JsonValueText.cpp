#include "client/record/JsonValueText.h"

#include <cctype>
#include <cmath>
#include <limits>

bool JsonTextForm(const Json::Value& value, std::string& out) {
  switch (value.type()) {
    case Json::nullValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::stringValue:
    case Json::booleanValue:
      // asString() throws only for arrays and objects, excluded above.
      out = value.asString();
      return true;
    default:
      return false;
  }
}

bool JsonIntegerForm(const Json::Value& value, std::int64_t& out) {
  switch (value.type()) {
    case Json::nullValue:
      out = 0;
      return true;
    case Json::booleanValue:
      out = value.asBool() ? 1 : 0;
      return true;
    case Json::intValue:
      out = value.asInt64();
      return true;
    case Json::uintValue: {
      const auto u = value.asUInt64();
      const auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
      out = u > max ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(u);
      return true;
    }
    case Json::realValue: {
      const double d = std::trunc(value.asDouble());
      if (std::isnan(d)) {
        out = 0;
      } else if (d >= 9.2233720368547758e18) {
        out = std::numeric_limits<std::int64_t>::max();
      } else if (d <= -9.2233720368547758e18) {
        out = std::numeric_limits<std::int64_t>::min();
      } else {
        out = static_cast<std::int64_t>(d);
      }
      return true;
    }
    default:
      return false;
  }
}

bool JsonNumberForm(const Json::Value& value, double& out) {
  switch (value.type()) {
    case Json::nullValue:
      out = 0;
      return true;
    case Json::booleanValue:
      out = value.asBool() ? 1 : 0;
      return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      out = value.asDouble();
      return true;
    default:
      return false;
  }
}

namespace {

const Json::Value* FindMember(const Json::Value& object, const char* key) {
  if (!object.isObject()) return nullptr;
  return object.find(key, key + std::char_traits<char>::length(key));
}

}  // namespace

bool MemberText(const Json::Value& object, const char* key, std::string& out) {
  const Json::Value* member = FindMember(object, key);
  return member && JsonTextForm(*member, out);
}

bool MemberInteger(const Json::Value& object, const char* key, std::int64_t& out) {
  const Json::Value* member = FindMember(object, key);
  return member && JsonIntegerForm(*member, out);
}

bool MemberNumber(const Json::Value& object, const char* key, double& out) {
  const Json::Value* member = FindMember(object, key);
  return member && JsonNumberForm(*member, out);
}

int LeadingDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
  return static_cast<int>(value);
}
