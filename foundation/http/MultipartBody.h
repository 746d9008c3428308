#pragma once

// The multipart/form-data body of an upload: text and number fields followed
// by one file part named "voice", all text in UTF-8. The file's bytes are
// read where they lie as the body goes out: a recording is never held whole
// in memory, nor copied into a second buffer.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/http/FormFile.h"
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
// or in the file's bytes (`occursInFile`); the result occurs in none of them.
std::string ChooseFormBoundary(const std::vector<FormField>& fields, const CString& fileName,
                               const std::function<bool(const std::string&)>& occursInFile);

// The whole body: every field part, the file part's header, the file's bytes
// and the closing. The file is borrowed: it must stay open while the body
// is read.
class FormBody {
 public:
  FormBody(const std::vector<FormField>& fields, const CString& fileName, const FormFile& file,
           const std::string& boundary);

  std::size_t Length() const { return m_head.size() + m_file.Size() + m_tail.size(); }
  // Copies up to `room` bytes of the body from `offset` on into `buffer` and
  // returns how many; 0 when the file's bytes cannot be read (an
  // http::HttpBodySource).
  std::size_t Read(std::size_t offset, char* buffer, std::size_t room) const;

 private:
  std::string m_head;
  const FormFile& m_file;
  std::string m_tail;
};
// The request header that announces the body.
CString FormContentTypeHeader(const std::string& boundary);
