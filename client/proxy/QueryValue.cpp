/*
 * Percent-encodes a text byte by byte over its UTF-8 form.
 */
#include "client/proxy/QueryValue.h"

#include "platform/text/TextCodec.h"

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

CString QueryValue(const CString& value) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  CString encoded;
  for (unsigned char c : text::Utf8FromCString(value)) {
    if (IsUnreserved(c)) {
      encoded += static_cast<char16_t>(c);
    } else {
      encoded += u'%';
      // High nibble, then low: a blank (0x20) becomes "%20", and "é" (C3 A9 in UTF-8) becomes
      // "%C3%A9".
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}
