#pragma once

// Deleting a registry key with everything below it.

#include "platform/registry/RegistryTypes.h"

// Deletes the key `path` of `hive` with all its subkeys (the last subkey
// first) and values. A key that cannot be opened is left; so is whatever
// cannot be deleted. The top-level key itself is never deleted.
void DeleteRegistryTree(registry::Hive hive, const CString& path);
