/*
 * Reads the clock, breaks a moment into UTC fields, makes random GUIDs with libuuid, and reads the
 * host name and the os-release PRETTY_NAME. OsPrettyName goes through PrettyNameFrom, which takes
 * the first line starting with PRETTY_NAME= and passes its value to UnquoteValue.
 */
#include "platform/system/SystemInfo.h"

#include <unistd.h>
#include <uuid/uuid.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "platform/file/FileSystem.h"

namespace sys {
namespace {

// The value of one os-release line, unquoted and unescaped the way the
// os-release format (shell-like assignments) says.
std::string UnquoteValue(std::string value) {
  // Strips one matching pair of quotes. Inside double quotes a backslash keeps the next character
  // literally, so `"a\"b"` becomes `a"b`. Single-quoted text is kept as is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    char quote = value.front();
    value = value.substr(1, value.size() - 2);
    if (quote == '"') {
      std::string out;
      for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
      }
      value = out;
    }
  }
  return value;
}

std::string PrettyNameFrom(const std::string& path) {
  std::vector<std::string> lines;
  file::ReadLines(path, lines);
  static const std::string kKey = "PRETTY_NAME=";
  for (const std::string& line : lines) {
    if (line.compare(0, kKey.size(), kKey) == 0) return UnquoteValue(line.substr(kKey.size()));
  }
  return {};
}

}  // namespace

std::int64_t UnixTimeSeconds() { return UnixTimeMilliseconds() / 1000; }

std::int64_t UnixTimeMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

DateTime UtcDateTime(std::int64_t unixMilliseconds) {
  // Division truncates toward zero, so a negative remainder borrows one second: -1500 ms gives
  // seconds -1 and millis -500, which become -2 and 500.
  std::int64_t seconds = unixMilliseconds / 1000;
  std::int64_t millis = unixMilliseconds % 1000;
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis)};
}

std::optional<Guid> CreateGuid() {
  uuid_t bytes;
  uuid_generate_random(bytes);
  uuid_t zero{};
  if (uuid_compare(bytes, zero) == 0) return std::nullopt;
  // The first three fields of a GUID are numbers; their value is the
  // big-endian reading of the RFC 4122 byte order.
  Guid guid;
  // Bytes 12 34 56 78 give data1 0x12345678, and data2 and data3 are read the same way from the
  // next two pairs.
  guid.data1 =
      (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) guid.data4[i] = bytes[8 + i];
  return guid;
}

std::string HostName() {
  char name[256] = {};
  // Passing one byte less than the zeroed buffer keeps a terminating null even when the name is
  // cut short.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string OsPrettyName(const std::string& osReleasePath) {
  // A given path is used alone; otherwise /usr/lib/os-release is tried only when /etc/os-release
  // yields no name.
  if (!osReleasePath.empty()) return PrettyNameFrom(osReleasePath);
  std::string name = PrettyNameFrom("/etc/os-release");
  return name.empty() ? PrettyNameFrom("/usr/lib/os-release") : name;
}

}  // namespace sys
