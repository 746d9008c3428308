#pragma once

// The value types and top-level keys of the registry, with their Win32
// numbers.

#include <cstdint>
#include <string>

#include "platform/text/CString.h"
#include "platform/types.h"

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_QWORD = 11;

namespace registry {

// The two top-level keys the programs use.
enum class Hive { LocalMachine, CurrentUser };

// One value of a key. `data` holds the bytes as Windows stores them: texts
// are UTF-16LE (usually with their terminating zero), numbers little-endian.
struct RegistryValue {
  CString name;
  DWORD type = REG_NONE;
  std::string data;
};

// The bytes of a REG_SZ text as the system writes it: UTF-16LE with the
// terminating zero.
std::string StringValueBytes(const CString& text);
// The text of REG_SZ bytes up to the first zero unit (an odd last byte is
// dropped).
CString TextOfValueBytes(const std::string& data);
// Eight little-endian bytes.
std::string QwordValueBytes(std::uint64_t value);
std::string DwordValueBytes(std::uint32_t value);

}  // namespace registry
