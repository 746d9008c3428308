#pragma once

// Conversions between UTF-16, UTF-8 and the ANSI code page: the one text
// boundary of the tree. Code holding a CString crosses it through the
// CString helpers below rather than through Str() and a CString(...) wrap.
//
// The ANSI code page is a process setting read once: the environment variable
// LUMOVA_ANSI_CODEPAGE (an iconv encoding name), GBK when unset, the code page
// of the classroom PCs. A character that the code page lacks becomes '?'.
// All functions are safe on any thread.

#include <string>
#include <string_view>

#include "platform/text/CString.h"

namespace text {

// The whole CString is converted, zero units included (unlike the implicit
// const char16_t* of a CString, which ends at the first zero).
std::string Utf8FromCString(const CString& text);
CString CStringFromUtf8(std::string_view text);
std::string AnsiFromCString(const CString& text);
CString CStringFromAnsi(std::string_view text);

std::string Utf8FromUtf16(std::u16string_view text);
// Malformed UTF-8 sequences become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

std::string AnsiFromUtf16(std::u16string_view text);
// Bytes that are not valid in the code page become '?'.
std::u16string Utf16FromAnsi(std::string_view text);

// Appends the UTF-8 form of one Unicode scalar value (not a surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);

// The iconv name of the ANSI code page in force.
const std::string& AnsiCodePageName();

}  // namespace text
