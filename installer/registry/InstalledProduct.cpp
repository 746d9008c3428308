/*
 * Reads a product's Uninstall entry under LocalMachine into InstalledProductInfo and builds paths
 * from it. Each entry point first checks its name with IsPlainName.
 */
#include "installer/registry/InstalledProduct.h"

#include "platform/process/Process.h"

#include <vector>

#include "platform/registry/RegistryKey.h"

namespace {

// The reader's buffers: 260 characters for the name, 260 UTF-16 units for
// the data, each with room for the terminating zero.
constexpr int kNameBufferChars = 260;
constexpr size_t kDataBufferBytes = 260 * sizeof(char16_t);

bool FitsBuffers(const registry::RegistryValue& value) {
  return value.name.GetLength() < kNameBufferChars && value.data.size() <= kDataBufferBytes;
}

CString* FieldFor(const CString& name, InstalledProductInfo& info) {
  if (name.CompareNoCase(u"DisplayName") == 0) return &info.DisplayName;
  if (name.CompareNoCase(u"DisplayVersion") == 0) return &info.DisplayVersion;
  if (name.CompareNoCase(u"InstallDate") == 0) return &info.InstallDate;
  if (name.CompareNoCase(u"Publisher") == 0) return &info.Publisher;
  if (name.CompareNoCase(u"InstallPath") == 0) return &info.InstallPath;
  return nullptr;
}

}  // namespace

bool IsPlainName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (char16_t c : name.Str()) {
    // For example, 'Client 2' passes, while 'a/b', 'C:', '..' or a name holding a tab fails, so a
    // passing name can only be a single path or key part.
    if (c < 0x20 || c == u'/' || c == u'\\' || c == u':') return false;
  }
  return true;
}

CString UninstallEntryPath(const CString& name) { return CString(kUninstallKeyPath) + u"\\" + name; }

bool QueryInstalledProduct(const CString& name, InstalledProductInfo& info) {
  if (!IsPlainName(name)) return false;
  registry::RegistryKey key;
  if (!key.Open(registry::Hive::LocalMachine, UninstallEntryPath(name))) return false;
  std::vector<registry::RegistryValue> values;
  key.ReadValues(values);
  for (const registry::RegistryValue& value : values) {
    // Reading stops at the first value too large for the buffers, and fields not reached by then
    // keep what info held.
    if (!FitsBuffers(value)) break;
    // Only REG_SZ values whose name matches a field, in any letter case, are taken; all others are
    // ignored.
    CString* field = value.type == REG_SZ ? FieldFor(value.name, info) : nullptr;
    if (field) *field = registry::TextOfValueBytes(value.data);
  }
  return true;
}

CString InstalledClientPath(const CString& projectName, const CString& appName) {
  InstalledProductInfo info;
  // The entry is looked up by project name, and an empty path is returned when the entry is
  // missing or has no InstallPath.
  if (!IsPlainName(appName) || !QueryInstalledProduct(projectName, info) || info.InstallPath.IsEmpty()) {
    return CString();
  }
  return info.InstallPath + u"/" + appName + kExeSuffix;
}
