#pragma once

// UTF-8 <-> CString for the HTTP tests, whose URLs and expected texts are
// narrow.

#include <string>

#include "foundation/util/TextConversion.h"
#include "platform/text/CString.h"

inline CString Wide(const std::string& utf8) { return CString(WStringFromUtf8(utf8)); }
inline std::string Narrow(const CString& text) { return Utf8FromWString(text.Str()); }
