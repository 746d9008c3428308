#pragma once

// MD5 digests (RFC 1321) as 32 lower-case hexadecimal digits. Each function
// digests one whole input. Safe on any thread.

#include "platform/text/CString.h"

#include <string>

std::string Md5HexOfBuffer(const void* data, int length);
// The digest of the file's bytes; empty when the file cannot be read whole.
std::string Md5HexOfFile(const CString& path);
// The same for a file already open, read from its start.
std::string Md5HexOfOpenFile(int fd);
// The digest of the text's UTF-16 code units as little-endian bytes (two per
// unit, no terminator).
CString Md5HexOfText(const CString& text);
