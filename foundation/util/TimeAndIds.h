#pragma once

// Time, number and GUID texts.

#include "platform/text/CString.h"

#include <cstdint>

// Seconds since 1 January 1970 UTC.
std::int64_t GetCurrentTime64();
std::int64_t Time64();
// "%lld".
CString FormatInt64(std::int64_t value);
// A new GUID as "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X" (36
// characters, the third group in lower case); empty when none can be made.
CString CreateGuidText();
