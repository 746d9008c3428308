#pragma once

// JSON reading and writing over jsoncpp, as the system uses it.
//
// Writers keep jsoncpp's FastWriter and StyledWriter layouts but write text
// as raw UTF-8 (jsoncpp itself escapes every non-ASCII character as \uXXXX).
// Readers never throw: jsoncpp's exceptions are caught here, and a value of
// the wrong type reads as missing (empty text, 0, false).

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>

// FastWriter layout without its trailing newline: {"a":1,"b":"中"}.
std::string JsonWriteCompact(const Json::Value& value);
// FastWriter layout with its trailing newline, for texts where it matters.
std::string JsonWriteFast(const Json::Value& value);
// StyledWriter layout (3-space indent, ends with a newline).
std::string JsonWriteStyled(const Json::Value& value);

// Parses with jsoncpp's Reader (comments allowed). False, with `root` left
// null, when the text is not JSON.
bool JsonParse(std::string_view text, Json::Value& root);

// The member `key` of an object; a null value when `object` is not an object
// or has no such member.
const Json::Value& JsonMember(const Json::Value& object, const char* key);

// Typed member readers: the member's value when it has the type, otherwise
// empty / 0 / false.
std::string JsonString(const Json::Value& object, const char* key);
int JsonInt(const Json::Value& object, const char* key);
std::int64_t JsonInt64(const Json::Value& object, const char* key);
bool JsonBool(const Json::Value& object, const char* key);
