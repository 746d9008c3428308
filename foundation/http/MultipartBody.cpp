/*
 * Builds a multipart/form-data body for one file upload. ChooseFormBoundary picks a boundary found
 * in no field, file name or file byte. FormBody renders every field part and the file part's
 * header into one head string, and the closing into a tail. Read serves the body by offset as
 * head, file bytes and tail, fetching file bytes through FormFile::Read only when they are asked
 * for.
 */
#include "foundation/http/MultipartBody.h"

#include <algorithm>
#include <charconv>
#include <cstring>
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
  // A new generator is made and seeded from random_device on each call; the boundary is the fixed
  // dash prefix plus 13 random hex digits.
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
  // A number field carries FormatFormNumber's text, so 1.5 goes out as "1.50".
  part += field.isNumber ? FormatFormNumber(field.number) : Utf8(field.value);
  part += "\r\n";
  return part;
}

}  // namespace

std::string FormatFormNumber(float value) {
  char buffer[64];
  // to_chars ignores the locale, so the decimal point is always '.'.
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
  // With no separator the position is -1 and Mid(0) keeps the whole path.
  return SanitizeFormName(path.Mid(slash + 1));
}

std::string ChooseFormBoundary(const std::vector<FormField>& fields, const CString& fileName,
                               const std::function<bool(const std::string&)>& occursInFile) {
  auto occurs = [&](const std::string& boundary) {
    if (Contains(Utf8(fileName), boundary) || occursInFile(boundary)) return true;
    return std::any_of(fields.begin(), fields.end(), [&](const FormField& f) {
      // Number values are not searched, as they are only FormatFormNumber's digits.
      return Contains(Utf8(f.name), boundary) || (!f.isNumber && Contains(Utf8(f.value), boundary));
    });
  };
  std::string boundary = kDefaultFormBoundary;
  while (occurs(boundary)) boundary = RandomBoundary();
  return boundary;
}

FormBody::FormBody(const std::vector<FormField>& fields, const CString& fileName, const FormFile& file,
                   const std::string& boundary)
    : m_file(file), m_tail("\r\n--" + boundary + "--\r\n") {
  for (const FormField& field : fields) m_head += FieldPart(field, boundary);
  m_head += "--" + boundary + "\r\n";
  m_head += "Content-Disposition: form-data; name=\"voice\"; filename=\"" + Utf8(fileName) + "\"";
  m_head += "\r\n";
  m_head += "Content-Type:multipart/form-data";
  m_head += "\r\n\r\n";
}

std::size_t FormBody::Read(std::size_t offset, char* buffer, std::size_t room) const {
  const std::size_t fileStart = m_head.size();
  const std::size_t fileEnd = fileStart + m_file.Size();
  std::size_t given = 0;
  auto copy = [&](const std::string& piece, std::size_t pieceStart) {
    // The offset must already lie within the piece: pieceStart is 0 for the head and fileEnd for
    // the tail.
    const std::size_t count = std::min(room - given, piece.size() - (offset - pieceStart));
    std::memcpy(buffer + given, piece.data() + (offset - pieceStart), count);
    given += count;
    offset += count;
  };
  // Example: with a head of 100 bytes, a file of 1000 and a tail of 50, offset 90 and room 20 take
  // head bytes 90-99, then 10 file bytes from file offset 0.
  if (offset < fileStart) copy(m_head, 0);
  if (given < room && offset >= fileStart && offset < fileEnd) {
    const std::size_t read = m_file.Read(offset - fileStart, buffer + given, std::min(room - given, fileEnd - offset));
    // A file that can no longer be read to its announced end ends the body
    // here: what came before it still goes out, then the next read fails.
    given += read;
    offset += read;
    if (offset < fileEnd) return given;
  }
  // An offset at or past Length() copies nothing and returns 0.
  if (given < room && offset >= fileEnd && offset < Length()) copy(m_tail, fileEnd);
  return given;
}

CString FormContentTypeHeader(const std::string& boundary) {
  return CString(u"Content-Type: multipart/form-data; boundary=") + CString(WStringFromUtf8(boundary)) + u"\r\n";
}
