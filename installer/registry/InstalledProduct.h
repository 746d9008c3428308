#pragma once

// A product's entry under the Uninstall key, which the installer writes and
// the uninstaller reads and deletes.

#include "platform/text/CString.h"

// HKLM key of the products' entries.
inline constexpr char16_t kUninstallKeyPath[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The text values of one Uninstall entry; empty until read.
struct InstalledProductInfo {
  CString DisplayName;
  CString Publisher;
  CString InstallDate;
  CString DisplayVersion;
  CString InstallPath;
};

// Reads the entry `name` under the Uninstall key: REG_SZ values whose names
// match (ignoring case) fill the fields; other values are skipped. A value
// whose name or data does not fit the reader's buffers (259 characters)
// ends the reading there. False, with `info` unchanged, when the entry
// cannot be opened - also for an empty name or one that is not a single key
// name, which would otherwise read the Uninstall key itself.
bool QueryInstalledProduct(const CString& name, InstalledProductInfo& info);

// The key path of entry `name`.
CString UninstallEntryPath(const CString& name);

// True when `name` can stand as one file or key name: not empty, not "." or
// "..", no separator, colon or control character. Names from the
// configuration are checked with it before paths are built from them.
bool IsPlainName(const CString& name);

// The installed exam client of the product `projectName` - the entry's
// InstallPath, '/', `appName` - or an empty text when the product has no
// entry with an install path (nothing installed: no client can run).
CString InstalledClientPath(const CString& projectName, const CString& appName);
