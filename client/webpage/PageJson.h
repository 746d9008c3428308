#pragma once

// Reading the texts of page requests and invigilator answers as UTF-16,
// through the lenient text form of client/record/JsonValueText.h.

#include "platform/text/CString.h"

#include <json/value.h>

#include <string>

// The member `key` as text into `out`; false (and `out` unchanged) when it
// is missing or an array or object.
bool ReadTextMember(const Json::Value& object, const char* key, CString& out);

// The member `key` as text; empty when it cannot be read.
CString TextMemberOrEmpty(const Json::Value& object, const char* key);

// The exam data of the student's works answer when it names a download URL;
// null otherwise.
const Json::Value* ExamDataWithUrl(const Json::Value& works);
