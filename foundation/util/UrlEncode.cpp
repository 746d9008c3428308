#include "foundation/util/UrlEncode.h"

#include "foundation/util/TextConversion.h"

namespace {

// Byte classes on the unsigned value: a byte of a UTF-8 sequence is never a
// letter, whatever the C library's locale says.
bool IsAsciiAlnum(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

bool IsOtherWhiteSpace(unsigned char b) { return b == ' ' || b == '\t' || b == '\v' || b == '\f'; }

}  // namespace

std::string UrlEncode(const char* ansiText) {
  if (!ansiText) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : Utf8FromAnsi(ansiText)) {
    auto b = static_cast<unsigned char>(c);
    if (IsAsciiAlnum(b)) {
      out += static_cast<char>(b);
    } else if (b == '\n' || b == '\r') {
      out += "%0A";
    } else if (IsOtherWhiteSpace(b)) {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

CString UrlEncodeText(const CString& text) {
  return CString(WStringFromUtf8(UrlEncode(AnsiFromWString(text.Str()).c_str())));
}
