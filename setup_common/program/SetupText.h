#pragma once

// Text helpers of the setup programs beyond the shared conversions of
// foundation/util/TextConversion.h (UTF-16, UTF-8 and the ANSI code page) and
// FormatInt64 of foundation/util/TimeAndIds.h.

#include <string>

#include "foundation/util/TextConversion.h"
#include "foundation/util/TimeAndIds.h"
#include "platform/text/CString.h"

// UTF-8 to the ANSI code page, up to the first zero byte; null gives "".
std::string AnsiFromUtf8Text(const char* text);
// The same, with a leading UTF-8 byte-order mark skipped.
std::string AnsiFromUtf8SkipBom(const char* text);

// The whole file, UTF-8 with or without a byte-order mark, in the ANSI code
// page; empty when the file cannot be read.
std::string ReadTextFileAsAnsi(const CString& path);
