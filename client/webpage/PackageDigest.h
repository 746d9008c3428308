#pragma once

// The MD5 of a work package, digested once per file identity: the device,
// inode, size, modification and change times of the file as it is opened.
// A package of hundreds of megabytes takes a third of a second to digest and
// the start page asks after it again and again; a package replaced,
// rewritten or grown is digested anew. Any thread.

#include "platform/text/CString.h"

#include <string>

// The file's digest as 32 lower-case hexadecimal digits; empty when the file
// cannot be read whole.
std::string PackageMd5Hex(const CString& path);
