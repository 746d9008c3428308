/*
 * Builds a desktop entry's text and writes it as a file. DesktopEntryText joins the escaped Name,
 * optional Comment and Icon, and the Exec line from ExecLine; WriteDesktopEntry writes that text
 * atomically and then sets the file's mode.
 */
#include "platform/shell/DesktopEntry.h"

#include <sys/stat.h>

#include <cstring>

namespace shell {
namespace {

// The string escapes of the desktop entry format, applied to every value.
std::string EscapeValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// One Exec argument in double quotes; inside them '"', '`', '$' and '\' are
// escaped by a backslash, and '%' is doubled so that it is no field code.
std::string QuoteArgument(const std::string& argument) {
  std::string out = "\"";
  for (char c : argument) {
    // strchr also finds the terminating zero, hence the c != '\0' test.
    if (std::strchr("\"`$\\", c) && c != '\0') out += '\\';
    out += c;
    if (c == '%') out += '%';
  }
  return out + "\"";
}

}  // namespace

std::string ExecLine(const std::string& program, const std::vector<std::string>& args) {
  std::string line = QuoteArgument(program);
  for (const std::string& arg : args) line += " " + QuoteArgument(arg);
  return line;
}

std::string ProgramIconOf(const std::string& program) {
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return std::string();
  const std::string icon = program.substr(0, slash + 1) + kProgramIconName;
  struct stat st {};
  // Only a regular file counts; "/opt/a/run" looks for "/opt/a/icon.png", and a program without
  // '/' gets none.
  return stat(icon.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? icon : std::string();
}

std::string DesktopEntryText(const DesktopEntry& entry) {
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EscapeValue(entry.name) + "\n";
  if (!entry.comment.empty()) text += "Comment=" + EscapeValue(entry.comment) + "\n";
  const std::string icon = ProgramIconOf(entry.program);
  if (!icon.empty()) text += "Icon=" + EscapeValue(icon) + "\n";
  // Exec is escaped twice, quoting first and then EscapeValue doubling each backslash: an argument
  // a"b becomes "a\"b", written as "a\\"b".
  text += "Exec=" + EscapeValue(ExecLine(entry.program, entry.args)) + "\n";
  text += "Terminal=false\n";
  return text;
}

file::Status WriteDesktopEntry(const std::string& path, const DesktopEntry& entry) {
  file::Status status = file::WriteFileAtomically(path, DesktopEntryText(entry));
  // chmod runs only after a successful write; if it fails, the file stays written but the chmod
  // error is returned.
  if (status && chmod(path.c_str(), kDesktopEntryMode) != 0) status = file::Status::FromErrno();
  return status;
}

}  // namespace shell
