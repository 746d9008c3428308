/*
 * Decodes and encodes the character references of XML text. DecodeEntities walks the value once:
 * at each ampersand it tries the five named references, then a numeric reference, and copies any
 * other unit as it is. EncodeEntities escapes only the three markup characters.
 */
#include "updater/xml/XmlEntities.h"

#include <algorithm>
#include <array>

namespace {

struct NamedEntity {
  std::u16string_view reference;
  char16_t character;
};

constexpr std::array<NamedEntity, 5> kNamedEntities = {{
    {u"&lt;", u'<'},
    {u"&amp;", u'&'},
    {u"&gt;", u'>'},
    {u"&apos;", u'\''},
    {u"&quot;", u'"'},
}};

// Returns -1 for a unit that is no digit of the base; letters count only in base 16, in either
// case, so "b" gives 11 there and -1 in base 10.
int DigitValue(char16_t ch, int base) {
  int value = -1;
  if (ch >= u'0' && ch <= u'9') value = ch - u'0';
  if (base == 16 && ch >= u'a' && ch <= u'f') value = ch - u'a' + 10;
  if (base == 16 && ch >= u'A' && ch <= u'F') value = ch - u'A' + 10;
  return value;
}

// A character reference at `at` ("&#...;"): its length and unit, or 0 when
// the text there is no usable reference.
std::size_t CharacterReference(std::u16string_view value, std::size_t at, char16_t& unit) {
  if (at + 1 >= value.size() || value[at + 1] != u'#') return 0;
  // At most seven characters between "&#" and ";": the search never runs
  // further, so a long value full of "&#" costs linear time.
  std::size_t semicolon = value.substr(0, std::min(value.size(), at + 2 + 8)).find(u';', at + 2);
  if (semicolon == std::u16string_view::npos) return 0;
  std::size_t digits = at + 2;
  int base = 10;
  // Only a lowercase "x" right after "&#" selects base 16; with "&#X41;" the "X" stops the digits
  // at once, the code stays 0 and the reference is left unchanged.
  if (digits < semicolon && value[digits] == u'x') {
    base = 16;
    ++digits;
  }
  unsigned long code = 0;
  for (std::size_t i = digits; i < semicolon; ++i) {
    int digit = DigitValue(value[i], base);
    if (digit < 0) break;
    code = code * base + digit;
  }
  // Only the low 16 bits are kept: "&#x1F600;" gives code 0x1F600 and unit 0xF600, and a code that
  // is 0 after the cut makes the reference unusable.
  unit = static_cast<char16_t>(code & 0xFFFF);
  if (unit == 0) return 0;
  return semicolon + 1 - at;
}

}  // namespace

std::u16string DecodeEntities(std::u16string_view value) {
  std::u16string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    if (value[i] != u'&') {
      out += value[i++];
      continue;
    }
    bool replaced = false;
    for (const NamedEntity& entity : kNamedEntities) {
      if (value.substr(i).starts_with(entity.reference)) {
        out += entity.character;
        i += entity.reference.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    char16_t unit = 0;
    if (std::size_t length = CharacterReference(value, i, unit)) {
      out += unit;
      i += length;
      continue;
    }
    out += value[i++];
  }
  return out;
}

std::u16string EncodeEntities(std::u16string_view data) {
  std::u16string out;
  out.reserve(data.size());
  for (char16_t ch : data) {
    switch (ch) {
      case u'<': out += u"&lt;"; break;
      case u'&': out += u"&amp;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += ch;
    }
  }
  return out;
}
