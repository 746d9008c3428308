/*
 * Deletes a registry key depth-first: subkey names are listed and the key closed before recursing,
 * so every child goes before its parent.
 */
#include "installer/registry/RegistryTree.h"

#include <vector>

#include "platform/registry/RegistryKey.h"

void DeleteRegistryTree(registry::Hive hive, const CString& path) {
  registry::RegistryKey key;
  if (!key.Open(hive, path)) return;
  std::vector<CString> subKeys;
  key.ListSubKeys(subKeys);
  key.Close();
  for (auto it = subKeys.rbegin(); it != subKeys.rend(); ++it) DeleteRegistryTree(hive, path + u"\\" + *it);
  registry::DeleteKey(hive, path);
}
