#pragma once

// RegistryKey: an open key of the file-backed registry (see RegistryStore.h).
// Reading a key reads its values file; every change rewrites that file
// atomically under a lock on the key's folder, so concurrent writers in
// several processes never lose each other's values and readers never see a
// half-written file. Changes to the HKLM Run key are mirrored into the XDG
// autostart folder (RunKeyMirror.h).
//
// Errors are errno values: ENOENT (no such key or value), EACCES (HKLM
// changed by a user other than root), EINVAL (a key name that cannot be
// stored), ENOTEMPTY (deleting a key that has subkeys), EILSEQ (a values file
// that cannot be read). One object is used by one thread at a time.

#include <functional>
#include <string>
#include <vector>

#include "platform/file/FileSystem.h"
#include "platform/registry/RegistryTypes.h"

namespace registry {

class RegistryKey {
 public:
  // Opens an existing key.
  file::Status Open(Hive hive, const CString& path);
  // Opens the key, creating it and its missing parents first.
  file::Status Create(Hive hive, const CString& path);
  void Close();
  bool IsOpen() const { return !m_folder.empty(); }

  // Every value, in enumeration order.
  file::Status ReadValues(std::vector<RegistryValue>& values) const;
  // The value whose name matches ignoring case.
  file::Status QueryValue(const CString& name, RegistryValue& value) const;

  // Writes a value: replaces the one of that name (keeping its place and the
  // case of its name) or appends it.
  file::Status SetValue(const CString& name, DWORD type, const std::string& data);
  file::Status SetString(const CString& name, const CString& text);
  file::Status SetQword(const CString& name, std::uint64_t value);
  file::Status DeleteValue(const CString& name);

  // The names of the direct subkeys, as stored.
  file::Status ListSubKeys(std::vector<CString>& names) const;

 private:
  file::Status ModifyValues(const std::function<file::Status(std::vector<RegistryValue>&)>& change);
  void AfterChange();

  Hive m_hive = Hive::LocalMachine;
  std::vector<std::string> m_parts;
  std::string m_folder;
};

// Deletes a key that has no subkeys, with its values. The top-level keys
// themselves cannot be deleted (EINVAL).
file::Status DeleteKey(Hive hive, const CString& path);

}  // namespace registry
