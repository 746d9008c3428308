#pragma once

// Lets GoogleTest print CString values as UTF-8 in failure messages.

#include <ostream>

#include "platform/text/CString.h"
#include "platform/text/TextCodec.h"

inline void PrintTo(const CString& value, std::ostream* out) { *out << '"' << text::Utf8FromCString(value) << '"'; }
