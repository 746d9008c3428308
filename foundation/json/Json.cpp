#include "foundation/json/Json.h"

#include "platform/text/TextCodec.h"

// FastWriter, StyledWriter and Reader are the layouts and the reader the
// system is defined by; jsoncpp marks them deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a \uXXXX escape starting at `text[i]` (the backslash),
// or -1 when there is none.
long EscapedUnit(const std::string& text, size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  long unit = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    int digit = HexValue(text[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Turns jsoncpp's \uXXXX escapes of non-ASCII characters back into UTF-8.
// Escapes of control characters stay, and so do lone surrogates. Outside
// strings jsoncpp writes no backslash, so scanning escapes is enough.
std::string RawUtf8(const std::string& escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size();) {
    if (escaped[i] != '\\') {
      out += escaped[i++];
      continue;
    }
    long unit = EscapedUnit(escaped, i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      long low = EscapedUnit(escaped, i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        text::AppendUtf8(out, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        i += 12;
        continue;
      }
    } else if (unit >= 0x80 && !(unit >= 0xDC00 && unit <= 0xDFFF)) {
      text::AppendUtf8(out, static_cast<char32_t>(unit));
      i += 6;
      continue;
    }
    // Any other escape (\", \\, \n, \u001f, a lone surrogate) is copied.
    out += escaped[i];
    if (i + 1 < escaped.size()) out += escaped[i + 1];
    i += 2;
  }
  return out;
}

}  // namespace

std::string JsonWriteFast(const Json::Value& value) {
  Json::FastWriter writer;
  return RawUtf8(writer.write(value));
}

std::string JsonWriteCompact(const Json::Value& value) {
  std::string text = JsonWriteFast(value);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string JsonWriteStyled(const Json::Value& value) {
  Json::StyledWriter writer;
  return RawUtf8(writer.write(value));
}

bool JsonParse(std::string_view text, Json::Value& root) {
  root = Json::Value();
  try {
    Json::Reader reader;
    if (reader.parse(text.data(), text.data() + text.size(), root, false)) return true;
  } catch (const std::exception&) {
    // jsoncpp throws on nesting deeper than its stack limit.
  }
  root = Json::Value();
  return false;
}

const Json::Value& JsonMember(const Json::Value& object, const char* key) {
  static const Json::Value kNull;
  if (!object.isObject() || !key) return kNull;
  const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
  return member ? *member : kNull;
}

std::string JsonString(const Json::Value& object, const char* key) {
  const Json::Value& v = JsonMember(object, key);
  return v.isString() ? v.asString() : std::string();
}

int JsonInt(const Json::Value& object, const char* key) {
  const Json::Value& v = JsonMember(object, key);
  return v.isInt() ? v.asInt() : 0;
}

std::int64_t JsonInt64(const Json::Value& object, const char* key) {
  const Json::Value& v = JsonMember(object, key);
  return v.isInt64() ? v.asInt64() : 0;
}

bool JsonBool(const Json::Value& object, const char* key) {
  const Json::Value& v = JsonMember(object, key);
  return v.isBool() && v.asBool();
}
