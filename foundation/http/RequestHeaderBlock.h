#pragma once

// The header block both HTTP objects send when the caller gives none.

#include "platform/text/CString.h"

// "Referer: <referer>", the form content type, "Accept: */*" and
// "Connection: Keep-Alive", ended by a blank line.
CString FormRequestHeaderBlock(const CString& referer);
