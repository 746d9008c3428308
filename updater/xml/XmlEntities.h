#pragma once

// The character references of the updater's XML documents.

#include <string>
#include <string_view>

// "&lt;", "&amp;", "&gt;", "&apos;", "&quot;" and decimal or hexadecimal
// character references ("&#65;", "&#x41;", at most seven characters between
// "&#" and ";", cut to one UTF-16 unit) are replaced; any other ampersand, and
// a reference whose value is 0, stays as it is.
std::u16string DecodeEntities(std::u16string_view value);

// "<", "&" and ">" become "&lt;", "&amp;" and "&gt;"; nothing else changes.
std::u16string EncodeEntities(std::u16string_view data);
