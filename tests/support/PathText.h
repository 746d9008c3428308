#pragma once

// The system's UTF-16 text of one of the tests' filesystem paths.

#include "platform/text/CString.h"
#include "platform/text/TextCodec.h"

#include <filesystem>
#include <string>

namespace testing_support {

inline CString PathText(const std::filesystem::path& path) { return text::CStringFromUtf8(path.string()); }

}  // namespace testing_support
