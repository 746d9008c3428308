#pragma once

// The settings files beside the program are JSON in the ANSI code page,
// without a byte-order mark. These two functions are the only way in and out.

#include "platform/text/CString.h"

#include <json/value.h>
#include <string>

// Reads the file without asking for write access (a read-only file still
// gives its values), converts it from ANSI to UTF-8 and parses it. False
// when the file is missing, unreadable, empty or not JSON.
bool ReadSettingsJson(const CString& path, Json::Value& root);

// Replaces the file with `bytes` in one step (readers never see half a file).
// In a folder the user may not write in (an installed program folder is
// root's), an existing file the user may write is rewritten in place, so
// that readers see the old settings or the new ones followed by blanks.
// An existing file that the user may not write stays as it is: false.
bool ReplaceSettingsFile(const CString& path, const std::string& bytes);

// The styled JSON text of `root` in the ANSI code page.
std::string AnsiStyledJson(const Json::Value& root);
