#include "foundation/http/MultipartBody.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <random>

#include "foundation/util/TextConversion.h"

namespace {

std::string Utf8(const CString& text) { return Utf8FromWString(text.Str()); }

bool Contains(std::string_view haystack, const std::string& needle) {
  if (needle.empty() || haystack.size() < needle.size()) return false;
  return std::search(haystack.begin(), haystack.end(),
                     std::boyer_moore_horspool_searcher(needle.begin(), needle.end())) != haystack.end();
}

std::string RandomBoundary() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::mt19937_64 generator(device());
  std::string boundary = "---------------------------";
  for (int i = 0; i < 13; ++i) boundary.push_back(kHex[generator() % 16]);
  return boundary;
}

std::string FieldPart(const FormField& field, const std::string& boundary) {
  std::string part = "--" + boundary + "\r\n";
  part += "Content-Disposition: form-data; name=\"" + Utf8(SanitizeFormName(field.name)) + "\"";
  // A text field's name is followed by two blanks, a number field's by one.
  part += field.isNumber ? " \r\n\r\n" : "  \r\n\r\n";
  part += field.isNumber ? FormatFormNumber(field.number) : Utf8(field.value);
  part += "\r\n";
  return part;
}

}  // namespace

std::string FormatFormNumber(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

CString SanitizeFormName(const CString& name) {
  CString clean = name;
  clean.Remove(u'"');
  clean.Remove(u'\r');
  clean.Remove(u'\n');
  return clean;
}

CString FormFileName(const CString& path) {
  int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return SanitizeFormName(path.Mid(slash + 1));
}

std::string ChooseFormBoundary(const std::vector<FormField>& fields, const CString& fileName,
                               std::string_view fileBytes) {
  auto occurs = [&](const std::string& boundary) {
    if (Contains(fileBytes, boundary) || Contains(Utf8(fileName), boundary)) return true;
    return std::any_of(fields.begin(), fields.end(), [&](const FormField& f) {
      return Contains(Utf8(f.name), boundary) || (!f.isNumber && Contains(Utf8(f.value), boundary));
    });
  };
  std::string boundary = kDefaultFormBoundary;
  while (occurs(boundary)) boundary = RandomBoundary();
  return boundary;
}

std::string BuildFormBody(const std::vector<FormField>& fields, const CString& fileName, std::string_view fileBytes,
                          const std::string& boundary) {
  std::string head;
  for (const FormField& field : fields) head += FieldPart(field, boundary);
  head += "--" + boundary + "\r\n";
  head += "Content-Disposition: form-data; name=\"voice\"; filename=\"" + Utf8(fileName) + "\"";
  head += "\r\n";
  head += "Content-Type:multipart/form-data";
  head += "\r\n\r\n";
  std::string tail = "\r\n--" + boundary + "--\r\n";
  std::string body;
  body.reserve(head.size() + fileBytes.size() + tail.size());
  body += head;
  body += fileBytes;
  body += tail;
  return body;
}

CString FormContentTypeHeader(const std::string& boundary) {
  return CString(u"Content-Type: multipart/form-data; boundary=") + CString(WStringFromUtf8(boundary)) + u"\r\n";
}
