#pragma once

// Version texts of executables and libraries, from their version record.

#include "platform/text/CString.h"

// The FileVersion (or, with `fileVersion` false, the ProductVersion) of the
// file's version record with every "," replaced by "." and every blank by
// "0": "1, 3, 55, 0" reads "1.03.055.00", which "%d.%d.%d.%d" parses as
// 1, 3, 55, 0. Empty when the file has no record or no such value.
CString GetVersionResourceText(CString path, bool fileVersion);
CString GetFileVersionText(CString path);
