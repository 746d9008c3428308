/*
 * Reads whole files into a zero-padded buffer, parses JSON from that buffer, and writes JSON
 * values as ANSI text.
 */
#include "foundation/util/WholeFile.h"

#include "foundation/json/Json.h"
#include "foundation/util/TextConversion.h"
#include "platform/file/FileDescriptor.h"
#include "platform/file/FileSystem.h"

#include <cstring>

void FileBuffer::Assign(const std::string& bytes) {
  // m_size keeps the real length while the vector holds two extra zero bytes, so "ab" is stored as
  // a, b, 0, 0 with size 2.
  m_size = bytes.size();
  if (bytes.empty()) {
    Free();
    return;
  }
  m_bytes.assign(bytes.size() + 2, '\0');
  std::memcpy(m_bytes.data(), bytes.data(), bytes.size());
}

bool ReadWholeFile(const CString& path, FileBuffer& buffer) {
  file::FileDescriptor fd;
  if (!file::OpenFileForReading(Utf8FromWString(path.Str()), fd)) return false;
  std::string bytes;
  if (!file::ReadToEnd(fd.Get(), bytes)) {
    buffer.Free();
    return false;
  }
  buffer.Assign(bytes);
  return true;
}

bool ReadJsonFile(const CString& path, Json::Value& root) {
  FileBuffer buffer;
  // The size test comes first because an empty file leaves Data() null, and a null pointer cannot
  // build a string_view.
  if (!ReadWholeFile(path, buffer) || buffer.Size() == 0) return false;
  return JsonParse(std::string_view(buffer.Data()), root);
}

bool WriteTextFileAtomically(const CString& path, const Json::Value& value) {
  // The styled JSON is converted from UTF-8 so that the file is stored in the ANSI code page.
  std::string ansi = AnsiFromUtf8(JsonWriteStyled(value));
  return file::WriteFileAtomically(Utf8FromWString(path.Str()), ansi).Ok();
}

bool HoldsJsonObject(const CString& path) {
  Json::Value root;
  return ReadJsonFile(path, root) && root.isObject();
}

bool WriteTextFile(const CString& path, const Json::Value& value) {
  std::string ansi = AnsiFromUtf8(JsonWriteStyled(value));
  return file::WriteWholeFile(Utf8FromWString(path.Str()), ansi).Ok();
}
