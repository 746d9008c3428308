#pragma once

// The settings files are JSON in the ANSI code page, without a byte-order
// mark. These functions are the only way in and out.

#include "platform/text/CString.h"

#include <json/value.h>
#include <string>

// Reads the file without asking for write access (a read-only file still
// gives its values), converts it from ANSI to UTF-8 and parses it. False
// when the file is missing, unreadable, empty or not JSON.
bool ReadSettingsJson(const CString& path, Json::Value& root);

// Replaces the file with `bytes` in one step (readers, and a start after a
// kill, never see half a file). The client writes settings only in the
// student's own folder; an empty path (that folder could not be had) writes
// nothing: false.
bool ReplaceSettingsFile(const CString& path, const std::string& bytes);

// The styled JSON text of `root` in the ANSI code page.
std::string AnsiStyledJson(const Json::Value& root);
