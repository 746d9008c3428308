/*
 * Reads and writes the text format of a key's values file. The file is a comment header followed
 * by one line per value: a quoted name, '=', then typed data. Texts that round-trip through UTF-8
 * get readable sz forms, and DWORD or QWORD values of the right size get hex numbers. Everything
 * else falls back to hex(type) with the raw bytes, so every value survives formatting and parsing.
 * Byte helpers for REG_SZ and number values sit alongside.
 */
#include "platform/registry/RegistryValuesFile.h"

#include <cstdio>

#include "platform/text/TextCodec.h"

namespace registry {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Backslash, quote and control bytes (including DEL) are escaped so each value stays on one line;
// for example, byte 0x01 becomes \x01. Bytes from 0x80 up pass through as UTF-8.
std::string Quote(const std::string& utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += kHexDigits[c >> 4];
          out += kHexDigits[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts either letter case. An odd length or any non-hex character fails; empty text gives empty
// bytes.
bool Unhex(const std::string& text, std::string& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = HexDigit(text[i]);
    int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// A little-endian number of `size` bytes as big-endian hex digits.
std::string NumberHex(const std::string& bytes) {
  // For example, DWORD 1 is stored as 01 00 00 00 and written as "00000001".
  std::string reversed(bytes.rbegin(), bytes.rend());
  return Hex(reversed);
}

bool ParseNumber(const std::string& digits, size_t size, std::string& bytes) {
  // The digit count must fit the type exactly (8 for a DWORD, 16 for a QWORD). The bytes are then
  // reversed back, so "00000001" becomes 01 00 00 00.
  if (digits.size() != size * 2 || !Unhex(digits, bytes)) return false;
  bytes = std::string(bytes.rbegin(), bytes.rend());
  return true;
}

// The UTF-8 form of a text value, when its bytes are exactly a text and its
// one terminating zero and survive the round trip.
bool TextForm(const std::string& data, std::string& utf8) {
  // The data needs at least the terminating zero unit. For example, 41 00 00 00 gives units [0x41,
  // 0] and the text "A". Data with no terminator, an inner zero or units that do not come back
  // unchanged from UTF-8 falls back to hex.
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  std::u16string units;
  for (size_t i = 0; i < data.size(); i += 2) {
    units +=
        static_cast<char16_t>(static_cast<unsigned char>(data[i]) | (static_cast<unsigned char>(data[i + 1]) << 8));
  }
  if (units.back() != 0) return false;
  units.pop_back();
  if (units.find(u'\0') != std::u16string::npos) return false;
  utf8 = text::Utf8FromUtf16(units);
  return text::Utf16FromUtf8(utf8) == units;
}

std::string TypedData(const RegistryValue& value) {
  std::string utf8;
  if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && TextForm(value.data, utf8)) {
    return (value.type == REG_SZ ? "sz:" : "expand_sz:") + Quote(utf8);
  }
  if (value.type == REG_DWORD && value.data.size() == 4) return "dword:" + NumberHex(value.data);
  if (value.type == REG_QWORD && value.data.size() == 8) return "qword:" + NumberHex(value.data);
  // The catch-all form: decimal type number, then lowercase hex bytes. Types of any number, and sz
  // or number data of an odd shape, use it.
  return "hex(" + std::to_string(value.type) + "):" + Hex(value.data);
}

// Reads a quoted text starting at `pos`; `pos` ends after the closing quote.
bool ReadQuoted(const std::string& line, size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  // Unescaped bytes are copied as they are; only a backslash starts an escape.
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= line.size()) return false;
    switch (line[pos]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        std::string byte;
        // Two hex digits must follow the x. pos ends on the second digit, and the loop's ++pos
        // moves past it.
        if (pos + 2 >= line.size() || !Unhex(line.substr(pos + 1, 2), byte)) return false;
        out += byte;
        pos += 2;
        break;
      }
      default: return false;
    }
  }
  // The line ended without a closing quote.
  return false;
}

bool StartsWith(const std::string& text, size_t pos, const char* prefix) {
  return text.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool ParseTypedData(const std::string& line, size_t pos, RegistryValue& value) {
  std::string text;
  if (StartsWith(line, pos, "sz:") || StartsWith(line, pos, "expand_sz:")) {
    // The first letter separates "sz:" from "expand_sz:".
    value.type = line[pos] == 's' ? REG_SZ : REG_EXPAND_SZ;
    pos = line.find(':', pos) + 1;
    // Nothing may follow the closing quote.
    if (!ReadQuoted(line, pos, text) || pos != line.size()) return false;
    // Stored back as UTF-16LE with its terminator, the same shape TextForm accepted when writing.
    value.data = StringValueBytes(text::CStringFromUtf8(text));
    return true;
  }
  if (StartsWith(line, pos, "dword:")) {
    value.type = REG_DWORD;
    return ParseNumber(line.substr(pos + 6), 4, value.data);
  }
  if (StartsWith(line, pos, "qword:")) {
    value.type = REG_QWORD;
    return ParseNumber(line.substr(pos + 6), 8, value.data);
  }
  if (!StartsWith(line, pos, "hex(")) return false;
  size_t close = line.find("):", pos);
  if (close == std::string::npos) return false;
  unsigned long type = 0;
  char end = 0;
  // The "%c" detects trailing text: "3" converts one item and is accepted, while "3x" converts two
  // and is refused. Empty text is refused too.
  if (std::sscanf(line.substr(pos + 4, close - pos - 4).c_str(), "%lu%c", &type, &end) != 1) return false;
  value.type = static_cast<DWORD>(type);
  // The data is whatever hex follows "):".
  return Unhex(line.substr(close + 2), value.data);
}

bool ParseLine(const std::string& line, RegistryValue& value) {
  size_t pos = 0;
  std::string name;
  // The '=' must follow the closing quote of the name directly.
  if (!ReadQuoted(line, pos, name) || pos >= line.size() || line[pos] != '=') return false;
  value.name = text::CStringFromUtf8(name);
  return ParseTypedData(line, pos + 1, value);
}

}  // namespace

std::string FormatValuesFile(const std::vector<RegistryValue>& values) {
  // The header starts with ';', which the parser skips as a comment.
  std::string out = "; Lumova registry key values\n";
  for (const RegistryValue& value : values) {
    out += Quote(text::Utf8FromCString(value.name)) + "=" + TypedData(value) + "\n";
  }
  return out;
}

bool ParseValuesFile(const std::string& text, std::vector<RegistryValue>& values) {
  values.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Empty and ';' lines are skipped, so a trailing newline adds no value.
    if (line.empty() || line[0] == ';') continue;
    RegistryValue value;
    // One bad line fails the whole file; ReadValuesFile then reports EILSEQ.
    if (!ParseLine(line, value)) return false;
    values.push_back(std::move(value));
  }
  return true;
}

// Each unit is written low byte first, then two zero bytes are added; "A" becomes 41 00 00 00.
std::string StringValueBytes(const CString& text) {
  std::string bytes;
  for (char16_t unit : text.Str()) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  bytes.append(2, '\0');
  return bytes;
}

CString TextOfValueBytes(const std::string& data) {
  std::u16string units;
  // i + 1 < size ignores an odd last byte. The loop stops at the first zero unit, so anything
  // after the terminator is dropped.
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    char16_t unit =
        static_cast<char16_t>(static_cast<unsigned char>(data[i]) | (static_cast<unsigned char>(data[i + 1]) << 8));
    if (unit == 0) break;
    units += unit;
  }
  return CString(units);
}

std::string QwordValueBytes(std::uint64_t value) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The first four little-endian bytes of the 64-bit form are the 32-bit value, also little-endian.
std::string DwordValueBytes(std::uint32_t value) { return QwordValueBytes(value).substr(0, 4); }

}  // namespace registry
