#pragma once

// The HKLM Run key starts programs when a user logs in. Its text values are
// mirrored as desktop entries in the system-wide XDG autostart folder (see
// shell::AutostartFolder), one file "lumova-run-<value name>.desktop" per
// value; the mirror is rewritten after every change of the Run key, and
// entries of values that are gone are removed. A value's text is taken as a
// Windows command line: a quoted program path followed by blank-separated
// arguments, or, unquoted, the program path alone.

#include <string>
#include <vector>

#include "platform/text/CString.h"

namespace registry {

inline constexpr char16_t kRunKeyPath[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The autostart file name of a Run value: characters other than ASCII
// letters, digits, '-', '_' and '.' become %XX of their UTF-8 bytes.
std::string AutostartFileName(const CString& valueName);

// Splits a Run value's command line into the program and its arguments.
void SplitRunCommand(const CString& command, std::string& program, std::vector<std::string>& args);

// Rewrites the autostart mirror from the Run key. Failures are ignored: the
// registry value stays the record.
void SyncRunKeyMirror();

}  // namespace registry
