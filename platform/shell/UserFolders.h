#pragma once

// The folders that links go to. The per-user folders are those of the acting
// user: the user who started the program, also when it runs as root through
// pkexec (PKEXEC_UID) or sudo (SUDO_UID), so that an installer run with
// elevated rights puts the desktop link on that user's desktop, not root's.
// The system-wide folders can be moved by environment variables (tests do).

#include <sys/types.h>

#include <string>

namespace shell {

struct ActingUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string home;
  bool isCaller = true;  // false when root acts for an invoking user
};

ActingUser GetActingUser();

// The acting user's XDG desktop folder (user-dirs.dirs, read as that user,
// else ~/Desktop); empty when the user has no home. What goes into the
// user's folders is written as the user (UserFiles.h).
std::string DesktopFolder();
// The acting user's XDG data folder (XDG_DATA_HOME, else ~/.local/share).
std::string UserDataFolder();
// A folder under the user's data folder that stands for the Quick Launch bar.
std::string QuickLaunchFolder();
// The programs menu: LUMOVA_APPLICATIONS_DIR, else /usr/share/applications.
std::string ProgramsMenuFolder();
// System-wide autostart entries: LUMOVA_AUTOSTART_DIR, else /etc/xdg/autostart.
std::string AutostartFolder();

// The Windows major version the programs see: links are pinned as on
// Windows 10 (which does nothing here).
inline constexpr int kWindowsMajorVersion = 10;

}  // namespace shell
