#pragma once

// Splitting paths. Both '/' and '\' count as separators, so names that come
// from Windows-shaped texts split the same way.

#include "platform/text/CString.h"

// The text after the last separator; empty when there is none.
CString GetFileNamePart(const CString& path);
// The text after the last '.' when that dot comes after the last separator;
// empty otherwise ("/a.b/c" has none, "/a/c.tar.gz" has "gz").
CString GetFileExtension(const CString& path);
// The text before the last separator; empty when there is none.
CString GetFolderPart(const CString& path);
