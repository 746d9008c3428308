/*
 * Routes each conversion through the platform codec, going via UTF-16 when neither end is UTF-16,
 * and cuts most inputs at their first zero unit first.
 */
#include "foundation/util/TextConversion.h"

#include "platform/text/TextCodec.h"

#include <string_view>

namespace {

// Measures from c_str(), so the view ends at the first zero unit: "ab\0cd" gives "ab".
template <class Char>
std::basic_string_view<Char> UpToZero(const std::basic_string<Char>& text) {
  return std::basic_string_view<Char>(text.c_str());
}

}  // namespace

std::string Utf8FromWString(const std::u16string& text) { return text::Utf8FromUtf16(UpToZero(text)); }

std::string Utf8FromAnsi(std::string text) { return text::Utf8FromUtf16(text::Utf16FromAnsi(UpToZero(text))); }

std::string AnsiFromUtf8(const std::string& text) { return text::AnsiFromUtf16(text::Utf16FromUtf8(UpToZero(text))); }

std::u16string WStringFromAnsi(const std::string& text) { return text::Utf16FromAnsi(UpToZero(text)); }

std::string AnsiFromWString(const std::u16string& text) { return text::AnsiFromUtf16(UpToZero(text)); }

// Passes the string itself, so zero bytes inside it reach the codec.
std::u16string WStringFromUtf8(const std::string& text) { return text::Utf16FromUtf8(text); }
