#pragma once

// The time stamps the programs write: UTC+8 wall-clock time (UTC plus eight
// hours, carried into day, month and year) whatever the machine's zone.

#include "platform/system/SystemInfo.h"
#include "platform/text/CString.h"

#include <cstdint>

// The UTC+8 broken-down time of a moment (milliseconds since 1970 UTC).
sys::DateTime Utc8DateTime(std::int64_t unixMilliseconds);
// The UTC+8 time now.
sys::DateTime Utc8Now();

// "%d-%02d-%02d-%02d-%02d-%02d": year, month, day, hour, minute, second. The
// log line prefix is this followed by ':', and log file names use it too.
CString FormatLogTime(const sys::DateTime& time);
