/*
 * Implements RegistryKey over the folders that RegistryStore resolves. Open and Create turn a key
 * path into a folder and keep its parts and folder; an empty folder means the key is closed. Reads
 * parse the values file each time with nothing cached. Every change goes through ModifyValues:
 * lock the folder, read, apply the change, write atomically, then AfterChange mirrors the HKLM Run
 * key. DeleteKey removes a key that has no subkeys.
 */
#include "platform/registry/RegistryKey.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegistryValuesFile.h"
#include "platform/registry/RunKeyMirror.h"
#include "platform/text/TextCodec.h"

namespace registry {
namespace {

// Holds an exclusive lock on a key's folder while its values are rewritten.
class KeyFolderLock {
 public:
  // The directory is opened read-only only to lock it. flock blocks until other holders release.
  // If opening or locking fails, m_fd is -1 and Held reports false.
  explicit KeyFolderLock(const std::string& folder) : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
      close(m_fd);
      m_fd = -1;
    }
  }
  ~KeyFolderLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
  }
  KeyFolderLock(const KeyFolderLock&) = delete;
  KeyFolderLock& operator=(const KeyFolderLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd;
};

file::Status ReadValuesFile(const std::string& folder, std::vector<RegistryValue>& values) {
  values.clear();
  std::string path = folder + "/" + kValuesFileName;
  std::string text;
  file::Status status = file::ReadWholeFile(path, text);
  // A missing values file in an existing key folder means a key with no values, so the result is
  // an empty list. A missing folder keeps ENOENT.
  if (status.error == ENOENT) return file::IsDirectory(folder) ? file::Status{} : status;
  if (!status) return status;
  // An unparseable file is reported as EILSEQ rather than read as empty.
  return ParseValuesFile(text, values) ? file::Status{} : file::Status{EILSEQ};
}

// Linear search, ignoring case; the first match wins.
std::vector<RegistryValue>::iterator FindValue(std::vector<RegistryValue>& values, const CString& name) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it->name.CompareNoCase(name) == 0) return it;
  }
  return values.end();
}

}  // namespace

// Closing first means a failed Open leaves the key closed. The members change only on success.
file::Status RegistryKey::Open(Hive hive, const CString& path) {
  Close();
  std::vector<std::string> parts;
  if (!SplitKeyPath(path, parts)) return file::Status{EINVAL};
  std::string folder;
  file::Status status = FindKeyFolder(hive, parts, folder);
  if (!status) return status;
  m_hive = hive;
  m_parts = std::move(parts);
  m_folder = std::move(folder);
  return {};
}

file::Status RegistryKey::Create(Hive hive, const CString& path) {
  Close();
  std::vector<std::string> parts;
  if (!SplitKeyPath(path, parts)) return file::Status{EINVAL};
  std::string folder;
  // An existing key opens even in HKLM for a non-root user; permission matters only when folders
  // must be made. Create ends through Open so the members are filled the same way.
  if (FindKeyFolder(hive, parts, folder)) return Open(hive, path);
  if (!MayWrite(hive)) return file::Status{EACCES};
  file::Status status = CreateKeyFolder(hive, parts, folder);
  if (!status) return status;
  return Open(hive, path);
}

// m_hive is left as it is; IsOpen looks only at m_folder.
void RegistryKey::Close() {
  m_parts.clear();
  m_folder.clear();
}

file::Status RegistryKey::ReadValues(std::vector<RegistryValue>& values) const {
  if (!IsOpen()) return file::Status{EBADF};
  return ReadValuesFile(m_folder, values);
}

file::Status RegistryKey::QueryValue(const CString& name, RegistryValue& value) const {
  std::vector<RegistryValue> values;
  file::Status status = ReadValues(values);
  if (!status) return status;
  auto it = FindValue(values, name);
  if (it == values.end()) return file::Status{ENOENT};
  value = *it;
  return {};
}

// The lock covers read, change and write. Two writers therefore cannot both read the old file,
// with one overwriting the other's value. If the change fails (for example DeleteValue's ENOENT),
// nothing is written.
file::Status RegistryKey::ModifyValues(const std::function<file::Status(std::vector<RegistryValue>&)>& change) {
  if (!IsOpen()) return file::Status{EBADF};
  if (!MayWrite(m_hive)) return file::Status{EACCES};
  file::Status status;
  {
    KeyFolderLock lock(m_folder);
    // A lock that could not be taken fails the change before anything is read.
    if (!lock.Held()) return file::Status::FromErrno();
    std::vector<RegistryValue> values;
    status = ReadValuesFile(m_folder, values);
    if (status) status = change(values);
    if (status) status = file::WriteFileAtomically(m_folder + "/" + kValuesFileName, FormatValuesFile(values));
  }
  // The Run-key mirror runs only after a successful write and after the folder lock has been
  // released.
  if (status) AfterChange();
  return status;
}

file::Status RegistryKey::SetValue(const CString& name, DWORD type, const std::string& data) {
  // A replaced value keeps its position and the case of its stored name; only the type and data
  // change.
  return ModifyValues([&](std::vector<RegistryValue>& values) {
    auto it = FindValue(values, name);
    if (it == values.end()) {
      values.push_back(RegistryValue{name, type, data});
    } else {
      it->type = type;
      it->data = data;
    }
    return file::Status{};
  });
}

file::Status RegistryKey::SetString(const CString& name, const CString& text) {
  return SetValue(name, REG_SZ, StringValueBytes(text));
}

file::Status RegistryKey::SetQword(const CString& name, std::uint64_t value) {
  return SetValue(name, REG_QWORD, QwordValueBytes(value));
}

file::Status RegistryKey::DeleteValue(const CString& name) {
  return ModifyValues([&](std::vector<RegistryValue>& values) {
    auto it = FindValue(values, name);
    // Deleting a missing value fails with ENOENT, and the file is left untouched.
    if (it == values.end()) return file::Status{ENOENT};
    values.erase(it);
    return file::Status{};
  });
}

file::Status RegistryKey::ListSubKeys(std::vector<CString>& names) const {
  names.clear();
  if (!IsOpen()) return file::Status{EBADF};
  std::vector<file::DirEntry> entries;
  file::Status status = file::ListDirectory(m_folder, entries);
  if (!status) return status;
  for (const file::DirEntry& entry : entries) {
    // Only sub-folders are subkeys; the values file and any other files are skipped.
    if (entry.kind == file::EntryKind::Directory) names.push_back(text::CStringFromUtf8(entry.name));
  }
  return {};
}

void RegistryKey::AfterChange() {
  // Only changes to HKLM's Run key are mirrored.
  if (m_hive == Hive::LocalMachine && IsKeyPath(m_parts, kRunKeyPath)) SyncRunKeyMirror();
}

// Empty parts give EINVAL, so a top-level folder such as HKLM itself is never removed.
file::Status DeleteKey(Hive hive, const CString& path) {
  std::vector<std::string> parts;
  if (!SplitKeyPath(path, parts) || parts.empty()) return file::Status{EINVAL};
  RegistryKey key;
  // Opening first makes a missing key report ENOENT before any permission check.
  file::Status status = key.Open(hive, path);
  if (!status) return status;
  if (!MayWrite(hive)) return file::Status{EACCES};
  std::vector<CString> subKeys;
  status = key.ListSubKeys(subKeys);
  if (!status) return status;
  if (!subKeys.empty()) return file::Status{ENOTEMPTY};
  std::string folder;
  // The folder is resolved again because this free function cannot read the key's m_folder.
  status = FindKeyFolder(hive, parts, folder);
  if (!status) return status;
  status = file::RemoveFile(folder + "/" + kValuesFileName);
  // A key with no values has no values file, so ENOENT here still lets the folder be removed.
  if (!status && status.error != ENOENT) return status;
  status = file::RemoveDirectory(folder);
  if (status && hive == Hive::LocalMachine && IsKeyPath(parts, kRunKeyPath)) SyncRunKeyMirror();
  return status;
}

}  // namespace registry
