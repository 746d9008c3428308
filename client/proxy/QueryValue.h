#pragma once

// Values from outside (student numbers, session ids, UUIDs, file names) go
// into request URLs percent-encoded, so that no "&", "#", blank or other
// delimiter can change what the request says.

#include "platform/text/CString.h"

// The UTF-8 bytes of `value`, each kept when it is an RFC 3986 unreserved
// character (A-Z a-z 0-9 - . _ ~) and written as "%XX" (upper-case hex)
// otherwise. Ordinary ids come out unchanged.
CString QueryValue(const CString& value);
