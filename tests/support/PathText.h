#pragma once

// Conversions between the tests' filesystem paths and the system's UTF-16
// texts.

#include "platform/text/CString.h"
#include "platform/text/TextCodec.h"

#include <filesystem>
#include <string>

namespace testing_support {

inline CString PathText(const std::filesystem::path& path) { return CString(text::Utf16FromUtf8(path.string())); }

inline std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

}  // namespace testing_support
