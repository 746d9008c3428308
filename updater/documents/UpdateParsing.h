#pragma once

// Parsing the update documents (with CXmlDoc) and comparing versions.

#include <vector>

#include "platform/text/CString.h"
#include "updater/documents/UpdateInfo.h"

// 1 when the description is well-formed and its root holds Header,
// SetupPackURL and UpdateDescribeList; 0 otherwise, with the fields read so
// far left in `info`.
int ParseVersionDescription(const CString& text, UpdateInfo& info);

// 1 when the text is a well-formed `FileList`; its `File` entries with a
// non-empty MD5 are appended to `list`.
int ParseFileListXml(const CString& text, std::vector<UpdateFileInfo>& list);

// The update kind for the installed version `current` (kNoUpdate for an
// empty one).
int CompareVersions(const UpdateInfo& info, const CString& current);

// A decimal number the way the C library's wcstol reads it: leading blanks and
// a sign, up to the first non-digit, 0 without digits, clamped to 32 bits.
int ReadDecimal(const CString& text);
