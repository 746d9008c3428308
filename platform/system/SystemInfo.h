#pragma once

// Time, unique ids and facts about the machine. Safe on any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace sys {

// A broken-down time, as the system's texts format it.
struct DateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

// Seconds since 1 January 1970 UTC.
std::int64_t UnixTimeSeconds();
// Milliseconds since 1 January 1970 UTC.
std::int64_t UnixTimeMilliseconds();
// The broken-down UTC time of a moment given in milliseconds since 1970.
DateTime UtcDateTime(std::int64_t unixMilliseconds);

// A new random GUID (RFC 4122 version 4, from libuuid), in the field layout
// of a Windows GUID; nullopt when none can be made.
struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
};
std::optional<Guid> CreateGuid();

// The machine's host name; empty when unknown.
std::string HostName();

// PRETTY_NAME of the os-release file (UTF-8), e.g. "Debian GNU/Linux 12
// (bookworm)"; empty when there is none. `osReleasePath` empty means
// /etc/os-release, then /usr/lib/os-release.
std::string OsPrettyName(const std::string& osReleasePath = {});

}  // namespace sys
