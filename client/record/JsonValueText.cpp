/*
 * Turns loosely typed JSON values into text, integer and number forms, clamping out-of-range
 * numbers instead of failing. The Member functions look a key up once and apply one form. The
 * 32-bit readers narrow those results and reject values outside int instead of wrapping them.
 */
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
    default: return false;
  }
}

namespace {

// null and false read as 0, true as 1; false for every other kind.
bool FlagForm(const Json::Value& value, std::int64_t& out) {
  if (value.isNull()) {
    out = 0;
  } else if (value.isBool()) {
    out = value.asBool() ? 1 : 0;
  } else {
    return false;
  }
  return true;
}

// NaN reads as 0. The bounds are the ends of the 64-bit range written as doubles, and they are
// checked before the cast because casting an out-of-range double is undefined; 1e20, for example,
// gives the int64 maximum.
std::int64_t ClampedInteger(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

}  // namespace

bool JsonIntegerForm(const Json::Value& value, std::int64_t& out) {
  if (FlagForm(value, out)) return true;
  if (value.isInt64()) {
    out = value.asInt64();
  } else if (value.isUInt64()) {
    out = std::numeric_limits<std::int64_t>::max();  // beyond the signed range
  } else if (value.type() == Json::realValue) {
    out = ClampedInteger(std::trunc(value.asDouble()));
  } else {
    return false;
  }
  return true;
}

bool JsonNumberForm(const Json::Value& value, double& out) {
  std::int64_t flag = 0;
  if (FlagForm(value, flag)) {
    out = static_cast<double>(flag);
  } else if (value.isNumeric()) {
    out = value.asDouble();
  } else {
    return false;
  }
  return true;
}

namespace {

const Json::Value* FindMember(const Json::Value& object, const char* key) {
  if (!object.isObject()) return nullptr;
  // Returns null for a non-object or an absent key, and the Member functions turn that null into
  // false.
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

bool MemberInteger32(const Json::Value& object, const char* key, int& out) {
  std::int64_t value = 0;
  if (!MemberInteger(object, key, value)) return false;
  // Reading through the 64-bit form first keeps 4294968297 out of range here, instead of cutting
  // it to its low 32 bits (1001).
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
  // A number beyond the 64-bit range reads as the range's end above.
  const Json::Value* member = FindMember(object, key);
  if (member->isUInt64() && !member->isInt64()) return false;
  out = static_cast<int>(value);
  return true;
}

namespace {

// The leading decimal of `text`, clamped to just past the 32-bit range.
long long LeadingDecimalWide(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // A sign with no digits after it yields 0; for example, "-x" gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  // Clamping at INT_MAX + 2 keeps the sum from overflowing and leaves both signs outside int.
  // Negated, it is INT_MIN - 1, whereas INT_MAX + 1 would negate to INT_MIN, a valid int. For
  // example, "99999999999" stops at 2147483649.
  const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 2;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
  }
  return negative ? -value : value;
}

}  // namespace

int LeadingDecimal(const std::string& text) {
  const long long value = LeadingDecimalWide(text);
  // For example, " -12abc" gives -12, while "99999999999" gives INT_MAX here and false from
  // LeadingDecimal32.
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

bool LeadingDecimal32(const std::string& text, int& out) {
  const long long value = LeadingDecimalWide(text);
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return false;
  out = static_cast<int>(value);
  return true;
}
