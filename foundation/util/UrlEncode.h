#pragma once

// URL encoding of form values as the invigilator machine expects them.

#include "platform/text/CString.h"

#include <string>

// ANSI text -> UTF-8, then byte by byte: ASCII letters and digits pass, CR and
// LF become "%0A", other white space (blank, tab, VT, FF) "+", every other
// byte "%XX" in upper case. A null text gives an empty result.
std::string UrlEncode(const char* ansiText);
// The same for UTF-16 text (through the ANSI code page).
CString UrlEncodeText(const CString& text);
