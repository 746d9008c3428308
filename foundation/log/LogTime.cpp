/*
 * Adds eight hours before the UTC breakdown, so its fields read as UTC+8; FormatLogTime joins them
 * with dashes, zero-padding the two-digit fields.
 */
#include "foundation/log/LogTime.h"

namespace {
constexpr std::int64_t kEightHoursMs = 8LL * 3600 * 1000;
}

sys::DateTime Utc8DateTime(std::int64_t unixMilliseconds) { return sys::UtcDateTime(unixMilliseconds + kEightHoursMs); }

sys::DateTime Utc8Now() { return Utc8DateTime(sys::UnixTimeMilliseconds()); }

CString FormatLogTime(const sys::DateTime& t) {
  CString text;
  text.Format(u"%d-%02d-%02d-%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}
