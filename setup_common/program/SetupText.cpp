/*
 * Converts UTF-8 text, given as a string or read from a file, to the ANSI code page; null input or
 * an unreadable file gives an empty string.
 */
#include "setup_common/program/SetupText.h"

#include <cstring>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

}  // namespace

std::string AnsiFromUtf8Text(const char* text) { return text ? AnsiFromUtf8(text) : std::string(); }

std::string AnsiFromUtf8SkipBom(const char* text) {
  if (!text) return std::string();
  // strncmp stops at a zero byte, so text shorter than the mark is never skipped past.
  if (std::strncmp(text, kUtf8Bom, 3) == 0) text += 3;
  return AnsiFromUtf8(text);
}

std::string ReadTextFileAsAnsi(const CString& path) {
  std::string bytes;
  if (!file::ReadWholeFile(text::Utf8FromCString(path), bytes)) return std::string();
  return AnsiFromUtf8SkipBom(bytes.c_str());
}
