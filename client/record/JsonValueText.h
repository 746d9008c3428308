#pragma once

// Reading JSON members through their text and integer forms, the way the
// exam pages and the invigilator machine send them: a number may stand where
// a text is meant and the reverse does not count. Nothing here throws.

#include <json/value.h>

#include <cstdint>
#include <string>

// Text form of a value: a string unchanged, a number as its decimal text,
// true and false as "true" and "false", null as an empty text. False (and
// `out` unchanged) for an array or an object.
bool JsonTextForm(const Json::Value& value, std::string& out);

// Integer form: a number (a fraction is cut off, the value clamped to the
// 64-bit range), true 1, false 0, null 0. False for a string, an array or an
// object.
bool JsonIntegerForm(const Json::Value& value, std::int64_t& out);

// Number form: a number, true 1, false 0, null 0; false for other kinds.
bool JsonNumberForm(const Json::Value& value, double& out);

// The member `key` of an object in the forms above; false when `object` is
// not an object, lacks the member or the member has the wrong kind.
bool MemberText(const Json::Value& object, const char* key, std::string& out);
bool MemberInteger(const Json::Value& object, const char* key, std::int64_t& out);
bool MemberNumber(const Json::Value& object, const char* key, double& out);

// The integer form of the member when it fits 32 bits; false when the member
// is missing, of the wrong kind or out of the 32-bit range (1e20 is not -1,
// 4294968297 is not 1001).
bool MemberInteger32(const Json::Value& object, const char* key, int& out);

// A decimal integer read from the start of a text: optional white space, an
// optional sign, then digits up to the first other character; no digits
// give 0. The result is clamped to the 32-bit range.
int LeadingDecimal(const std::string& text);
// The same, false (and `out` unchanged) when the number does not fit 32 bits.
bool LeadingDecimal32(const std::string& text, int& out);
