#pragma once

// The multipart/form-data body of an upload: text and number fields followed
// by one file part named "voice", all text in UTF-8. Free functions on plain
// data, so that the layout can be checked byte by byte.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/CString.h"

struct FormField {
  CString name;
  CString value;     // text fields
  float number = 0;  // number fields
  bool isNumber = false;
};

// The boundary the system uses unless it occurs in the content.
inline constexpr char kDefaultFormBoundary[] = "---------------------------7de23d34411e4";

// "%.2f" in the C locale, whatever the process locale says.
std::string FormatFormNumber(float value);

// A field name or file name with quotes, CR and LF removed, so that it cannot
// end its header or its quoted parameter early.
CString SanitizeFormName(const CString& name);

// The file name part of a path (after the last '/' or '\'), sanitised.
CString FormFileName(const CString& path);

// kDefaultFormBoundary, or a new random boundary when that occurs in a field
// or in the file's bytes; the result occurs in none of them.
std::string ChooseFormBoundary(const std::vector<FormField>& fields, const CString& fileName,
                               std::string_view fileBytes);

// The whole body: every field part, the file part's header, the file's bytes
// and the closing.
std::string BuildFormBody(const std::vector<FormField>& fields, const CString& fileName, std::string_view fileBytes,
                          const std::string& boundary);
// The request header that announces the body.
CString FormContentTypeHeader(const std::string& boundary);
