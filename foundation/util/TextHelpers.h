#pragma once

// Small text checks and splitting.

#include "platform/text/CString.h"

#include <string>
#include <vector>

// One part of an IPv4 address: blanks removed, 1 to 3 characters, and "0" or
// a number of leading digits in 1..255 ("00", "abc" and "256" are not).
bool IsValidIpOctet(CString part);

// Cuts `text` at every `separator`, trims each piece and drops empty ones. An
// empty text gives no pieces; an empty separator gives the whole text.
std::vector<CString> SplitString(CString text, CString separator);

// Replaces every byte by its entry in the program's fixed substitution table
// (a permutation that maps only zero to zero, so the result stays a
// zero-terminated text). There is no reverse function.
std::string SubstituteBytes(std::string bytes);
