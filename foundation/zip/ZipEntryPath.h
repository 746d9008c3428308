#pragma once

// Entry names of archives that come from the network are outside input: they
// decide where a file lands. A name is accepted only as a relative path that
// stays inside the folder it is unpacked into.

#include "platform/text/CString.h"

// Turns `entryName` into a relative path with '/' separators ('\' counts as a
// separator too), dropping empty and "." parts. False - the entry is refused -
// when the name is absolute, holds a colon (a drive or a stream name), has a
// ".." part, or holds a control character. A name that is only separators
// and dots gives true with an empty `relative` (nothing to create).
bool MakeSafeRelativePath(const CString& entryName, CString& relative);
