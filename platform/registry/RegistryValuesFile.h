#pragma once

// The text form of one key's values, one value per line, in the order they
// were first written (the enumeration order):
//
//   "DisplayName"=sz:"Lumova"
//   "EstimatedSize"=qword:0000000008370a7d
//   "Flags"=dword:00000001
//   "Blob"=hex(3):00ff10
//
// Texts are UTF-8 inside double quotes with \\, \", \n, \r, \t and \xHH
// escapes. A text value is written as sz/expand_sz only when its bytes are
// UTF-16LE ending in exactly one zero unit; a number only when it has its
// exact size; every other value as hex with its type number, so that any
// bytes survive. Lines starting with ';' are comments.

#include <string>
#include <vector>

#include "platform/registry/RegistryTypes.h"

namespace registry {

std::string FormatValuesFile(const std::vector<RegistryValue>& values);

// False when a line cannot be read; `values` is then unspecified.
bool ParseValuesFile(const std::string& text, std::vector<RegistryValue>& values);

}  // namespace registry
