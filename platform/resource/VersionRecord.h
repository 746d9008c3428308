#pragma once

// The version record of an executable or library: an ELF note (section
// .note.lumova.version, note name "Lumova") that lumova_add_version_note()
// adds to a target at build time, fed from the project's one version number.
//
// Its descriptor: the translation pair (language, code page) as two
// little-endian 16-bit numbers, then zero-terminated UTF-8 key and value
// texts ("FileVersion", "ProductVersion"), in the comma form "1, 3, 55, 0".

#include "platform/types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace resource {

constexpr char kVersionNoteName[] = "Lumova";
constexpr std::uint32_t kVersionNoteType = 0x4C56;

struct VersionRecord {
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
  std::string fileVersion;     // empty when the record has none
  std::string productVersion;  // empty when the record has none
};

// Reads the record from an ELF file on disk (the running executable
// included). nullopt when the file cannot be read, is not ELF or carries no
// record. Malformed files never read out of bounds.
std::optional<VersionRecord> ReadVersionRecord(const std::string& path);

}  // namespace resource
