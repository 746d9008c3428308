/*
 * Maps registry key paths to folders on disk. The root comes from the environment or a fixed
 * default; HKLM has one folder, and HKCU has one folder per effective uid. Each part of a key path
 * is matched, ignoring case, against the existing sub-folders by listing them. Creation reuses any
 * matching folder and makes the missing ones with the part's own case.
 */
#include "platform/registry/RegistryStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/text/TextCodec.h"

namespace registry {
namespace {

constexpr char kDefaultRoot[] = "/var/lib/lumova/registry";

// Both names go through CString so the comparison uses CompareNoCase rather than a byte-wise
// comparison.
bool SameName(const std::string& a, const std::string& b) {
  return text::CStringFromUtf8(a).CompareNoCase(text::CStringFromUtf8(b)) == 0;
}

// The sub-folder of `folder` whose name matches `name` ignoring case.
file::Status FindChild(const std::string& folder, const std::string& name, std::string& child) {
  std::vector<file::DirEntry> entries;
  file::Status status = file::ListDirectory(folder, entries);
  if (!status) return status;
  for (const file::DirEntry& entry : entries) {
    // When several folders differ only in case, the first one listed wins.
    if (entry.kind == file::EntryKind::Directory && SameName(entry.name, name)) {
      child = folder + "/" + entry.name;
      return {};
    }
  }
  return file::Status{ENOENT};
}

// HKLM is the system's, read by every user: its folders are made 0755
// whatever the umask of the root program that makes them. A user's own
// keys follow that user's umask.
constexpr unsigned kMachineFolderMode = 0755;

// Only HKLM gets the fixed 0755 mode; current-user folders use the default mode of
// CreateDirectoryTree.
file::Status MakeFolders(Hive hive, const std::string& path) {
  return hive == Hive::LocalMachine ? file::CreateDirectoryTree(path, kMachineFolderMode)
                                    : file::CreateDirectoryTree(path);
}

}  // namespace

std::string RegistryRoot() {
  const char* root = std::getenv("LUMOVA_REGISTRY_ROOT");
  // A set but empty variable counts as unset.
  return root && *root ? root : kDefaultRoot;
}

std::string HiveFolder(Hive hive) {
  if (hive == Hive::LocalMachine) return RegistryRoot() + "/HKLM";
  // Keyed by effective uid; uid 1000 gives <root>/HKCU/1000.
  return RegistryRoot() + "/HKCU/" + std::to_string(geteuid());
}

// Empty parts are dropped. For example, "Software\\Foo//Bar/" gives ["Software", "Foo", "Bar"].
// Looping while start <= size also handles the last part when no separator follows it.
bool SplitKeyPath(const CString& path, std::vector<std::string>& parts) {
  parts.clear();
  std::string utf8 = text::Utf8FromCString(path);
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find_first_of("\\/", start);
    if (end == std::string::npos) end = utf8.size();
    std::string part = utf8.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    // A zero character can arrive from the CString's text but cannot appear in a file name.
    bool unstorable = part.find('\0') != std::string::npos;
    if (unstorable || part == "." || part == ".." || SameName(part, kValuesFileName)) return false;
    parts.push_back(part);
  }
  return true;
}

file::Status FindKeyFolder(Hive hive, const std::vector<std::string>& parts, std::string& folder) {
  std::string current = HiveFolder(hive);
  if (!file::IsDirectory(current)) return file::Status{ENOENT};
  for (const std::string& part : parts) {
    // Each part is looked up inside the folder found for the previous part; the first missing part
    // gives ENOENT.
    file::Status status = FindChild(current, part, current);
    if (!status) return status;
  }
  folder = current;
  return {};
}

file::Status CreateKeyFolder(Hive hive, const std::vector<std::string>& parts, std::string& folder) {
  std::string current = HiveFolder(hive);
  // The hive folder itself is made first, so a fresh root works.
  file::Status status = MakeFolders(hive, current);
  if (!status) return status;
  for (const std::string& part : parts) {
    std::string child;
    status = FindChild(current, part, child);
    // Only a missing child is created. An existing one in any case is reused, so "software" never
    // creates a second "Software". Other listing errors are returned.
    if (status.error == ENOENT) {
      child = current + "/" + part;
      status = MakeFolders(hive, child);
    }
    if (!status) return status;
    current = child;
  }
  folder = current;
  return {};
}

// The current-user folder belongs to the effective uid, so its owner may always write. HKLM needs
// euid 0.
bool MayWrite(Hive hive) { return hive == Hive::CurrentUser || geteuid() == 0; }

bool IsKeyPath(const std::vector<std::string>& parts, const CString& path) {
  std::vector<std::string> expected;
  // The expected path goes through the same splitting, so separators and empty parts do not
  // matter; the part counts must match.
  if (!SplitKeyPath(path, expected) || expected.size() != parts.size()) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!SameName(parts[i], expected[i])) return false;
  }
  return true;
}

}  // namespace registry
