#pragma once

// Where the registry lives on disk: LUMOVA_REGISTRY_ROOT (default
// /var/lib/lumova/registry) holds one folder per top-level key, "HKLM" and
// "HKCU/<uid>" (each user has a current-user key of their own). A key is a
// folder; its values live in the file kValuesFileName inside it; its subkeys
// are its sub-folders. Key names compare ignoring case and keep the case of
// their creation.

#include <string>
#include <vector>

#include "platform/file/FileSystem.h"
#include "platform/registry/RegistryTypes.h"

namespace registry {

inline constexpr char kValuesFileName[] = ".values";

std::string RegistryRoot();
std::string HiveFolder(Hive hive);

// Cuts a key path at '\' and '/' (both separate keys here) and drops empty
// parts. False for a part that cannot name a key folder: ".", "..", one
// holding a zero character, or the values file's name.
bool SplitKeyPath(const CString& path, std::vector<std::string>& parts);

// The folder of an existing key, matching each part ignoring case. ENOENT
// when a part is missing.
file::Status FindKeyFolder(Hive hive, const std::vector<std::string>& parts, std::string& folder);

// The same, creating missing keys.
file::Status CreateKeyFolder(Hive hive, const std::vector<std::string>& parts, std::string& folder);

// HKLM changes need root; a user may change their own current-user key.
bool MayWrite(Hive hive);

// True when the parts name the key `path` (ignoring case).
bool IsKeyPath(const std::vector<std::string>& parts, const CString& path);

}  // namespace registry
