/*
 * Supplies Unix time, 64-bit number text and GUID text through the platform system layer and
 * CString formatting.
 */
#include "foundation/util/TimeAndIds.h"

#include "platform/system/SystemInfo.h"

std::int64_t GetCurrentTime64() { return sys::UnixTimeSeconds(); }

std::int64_t Time64() { return GetCurrentTime64(); }

CString FormatInt64(std::int64_t value) {
  CString text;
  text.Format(u"%lld", static_cast<long long>(value));
  return text;
}

CString CreateGuidText() {
  auto guid = sys::CreateGuid();
  // When the platform gives no GUID, the result is an empty text rather than a formatted zero
  // GUID.
  if (!guid) return CString();
  const auto& d = guid->data4;
  CString text;
  text.Format(u"%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", guid->data1, guid->data2, guid->data3, d[0], d[1],
              d[2], d[3], d[4], d[5], d[6], d[7]);
  return text;
}
