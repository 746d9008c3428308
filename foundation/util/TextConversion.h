#pragma once

// Conversions between UTF-16, UTF-8 and the ANSI code page (GBK by default,
// see platform/text/TextCodec.h). Each takes its input up to the first zero
// unit, except WStringFromUtf8, which converts the string's full length.
// Characters the target lacks become '?'. Safe on any thread.

#include <string>

std::string Utf8FromWString(const std::u16string& text);
std::string Utf8FromAnsi(std::string text);
std::string AnsiFromUtf8(const std::string& text);
std::u16string WStringFromAnsi(const std::string& text);
std::string AnsiFromWString(const std::u16string& text);
// Zero bytes inside survive; empty when nothing converts.
std::u16string WStringFromUtf8(const std::string& text);
