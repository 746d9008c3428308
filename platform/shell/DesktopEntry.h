#pragma once

// Shell links as freedesktop desktop entries (.desktop files). The program
// and its arguments go into a quoted Exec= line, escaped so that the desktop
// starts exactly that program with exactly those arguments; the files are
// valid for desktop-file-validate and executable, so that desktops treat
// them as trusted launchers.

#include <string>
#include <vector>

#include "platform/file/FileSystem.h"

namespace shell {

// What a Windows ".lnk" name becomes here.
inline constexpr char16_t kLinkSuffix[] = u".desktop";

struct DesktopEntry {
  std::string name;     // shown under the icon
  std::string program;  // absolute path of the program
  std::vector<std::string> args;
  std::string comment;  // optional
};

// The Exec= value: every argument in double quotes, with the characters the
// Desktop Entry format reserves escaped and '%' doubled.
std::string ExecLine(const std::string& program, const std::vector<std::string>& args);

// The icon a program's links show: the picture kProgramIconName installed
// in the program's folder (as a Windows link shows its program's icon).
// Empty when there is none.
inline constexpr char kProgramIconName[] = "icon.png";
std::string ProgramIconOf(const std::string& program);

// The entry's text; with an Icon= line when the program has an icon.
std::string DesktopEntryText(const DesktopEntry& entry);

// The mode of a link file: executable, so that desktops trust it.
inline constexpr unsigned kDesktopEntryMode = 0755;

// Writes the entry to `path` atomically (an existing file is replaced) with
// mode kDesktopEntryMode.
file::Status WriteDesktopEntry(const std::string& path, const DesktopEntry& entry);

}  // namespace shell
