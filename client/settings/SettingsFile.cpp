/*
 * Bridges settings files and JSON values: reading converts ANSI bytes to UTF-8 before parsing, and
 * writing turns styled JSON back into ANSI and replaces the file in one step.
 */
#include "client/settings/SettingsFile.h"

#include "foundation/json/Json.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

bool ReadSettingsJson(const CString& path, Json::Value& root) {
  std::string bytes;
  if (!file::ReadWholeFile(text::Utf8FromCString(path), bytes)) return false;
  // An empty file counts as absent and is never handed to the parser.
  if (bytes.empty()) return false;
  return JsonParse(text::Utf8FromUtf16(text::Utf16FromAnsi(bytes)), root);
}

bool ReplaceSettingsFile(const CString& path, const std::string& bytes) {
  if (path.IsEmpty()) return false;
  // A student's settings are his alone.
  return file::WriteFileAtomically(text::Utf8FromCString(path), bytes, 0600).Ok();
}

std::string AnsiStyledJson(const Json::Value& root) {
  return text::AnsiFromUtf16(text::Utf16FromUtf8(JsonWriteStyled(root)));
}
