/*
 * Mirrors the text values of the HKLM Run key as desktop entries in the autostart folder.
 * SyncRunKeyMirror splits each value with SplitRunCommand, names its file with AutostartFileName
 * and writes it, collecting every name written. RemoveStaleEntries then deletes the other mirror
 * files, so it must run after all writes.
 */
#include "platform/registry/RunKeyMirror.h"

#include <set>

#include "platform/file/FileSystem.h"
#include "platform/registry/RegistryKey.h"
#include "platform/shell/DesktopEntry.h"
#include "platform/shell/UserFolders.h"
#include "platform/text/TextCodec.h"

namespace registry {
namespace {

constexpr char kPrefix[] = "lumova-run-";
constexpr char kSuffix[] = ".desktop";
constexpr unsigned kSystemFolderMode = 0755;

bool IsMirrorFile(const std::string& name) {
  return name.compare(0, sizeof kPrefix - 1, kPrefix) == 0 && name.size() > sizeof kSuffix - 1 &&
         name.compare(name.size() - (sizeof kSuffix - 1), std::string::npos, kSuffix) == 0;
}

void RemoveStaleEntries(const std::string& folder, const std::set<std::string>& current) {
  std::vector<file::DirEntry> entries;
  if (!file::ListDirectory(folder, entries)) return;
  for (const file::DirEntry& entry : entries) {
    if (entry.kind == file::EntryKind::File && IsMirrorFile(entry.name) && !current.count(entry.name)) {
      file::RemoveFile(folder + "/" + entry.name);
    }
  }
}

}  // namespace

std::string AutostartFileName(const CString& valueName) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = kPrefix;
  // Example: "My App" gives "lumova-run-My%20App.desktop"; '%' and '/' are escaped too, so
  // distinct value names give distinct names inside the folder.
  for (unsigned char c : text::Utf8FromCString(valueName)) {
    bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (plain) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name + kSuffix;
}

void SplitRunCommand(const CString& command, std::string& program, std::vector<std::string>& args) {
  std::string line = text::Utf8FromCString(command);
  program.clear();
  args.clear();
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  // Unquoted, everything after the leading blanks is the program, blanks included, with no
  // arguments. Quoted, "\"/opt/a b/run\" -x  y" gives program "/opt/a b/run" and args {"-x", "y"};
  // without a closing quote the rest of the line is the program.
  if (line[start] != '"') {
    program = line.substr(start);
    return;
  }
  size_t close = line.find('"', start + 1);
  if (close == std::string::npos) close = line.size();
  program = line.substr(start + 1, close - start - 1);
  size_t pos = close + 1;
  while (pos < line.size()) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) break;
    size_t end = line.find_first_of(" \t", pos);
    if (end == std::string::npos) end = line.size();
    args.push_back(line.substr(pos, end - pos));
    pos = end;
  }
}

void SyncRunKeyMirror() {
  std::vector<RegistryValue> values;
  RegistryKey key;
  // If the key cannot be opened, values stays empty and every mirror file is removed below.
  if (key.Open(Hive::LocalMachine, kRunKeyPath)) key.ReadValues(values);
  std::string folder = shell::AutostartFolder();
  std::set<std::string> current;
  for (const RegistryValue& value : values) {
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) continue;
    shell::DesktopEntry entry;
    SplitRunCommand(TextOfValueBytes(value.data), entry.program, entry.args);
    if (entry.program.empty() || value.name.IsEmpty()) continue;
    entry.name = text::Utf8FromCString(value.name);
    std::string name = AutostartFileName(value.name);
    // The desktop session of every user reads the folder.
    if (file::CreateDirectoryTree(folder, kSystemFolderMode) && shell::WriteDesktopEntry(folder + "/" + name, entry)) {
      // A failed write leaves the name out of current, so an older file of that name is deleted as
      // stale.
      current.insert(name);
    }
  }
  RemoveStaleEntries(folder, current);
}

}  // namespace registry
