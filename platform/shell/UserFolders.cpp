#include "platform/shell/UserFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/file/FileSystem.h"
#include "platform/process/UserAccount.h"
#include "platform/shell/UserFiles.h"

namespace shell {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A folder of the acting user's XDG base directories: the environment's
// value for the caller, else the default under the home folder.
std::string BaseFolder(const char* variable, const char* defaultUnderHome) {
  ActingUser user = GetActingUser();
  if (user.isCaller) {
    std::string value = Environment(variable);
    if (!value.empty() && value[0] == '/') return value;
  }
  return user.home.empty() ? std::string() : user.home + "/" + defaultUnderHome;
}

// XDG_DESKTOP_DIR from user-dirs.dirs: "$HOME/..." or an absolute path. The
// file is the user's: read as the user (a link of theirs to a file of
// root's, or a pipe, is not read by root).
std::string DesktopFromUserDirs(const std::string& home) {
  std::string text;
  if (!ReadUserFile(BaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs", text)) return {};
  const std::string key = "XDG_DESKTOP_DIR=";
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) return home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

std::string SystemFolder(const char* variable, const char* fallback) {
  std::string value = Environment(variable);
  return value.empty() ? fallback : value;
}

}  // namespace

ActingUser GetActingUser() {
  ActingUser user;
  if (std::optional<process::UserAccount> invoking = process::InvokingUser()) {
    user.uid = invoking->uid;
    user.gid = invoking->gid;
    user.home = invoking->home;
    user.isCaller = false;
    return user;
  }
  if (std::optional<process::UserAccount> own = process::AccountOf(geteuid())) user.home = own->home;
  user.uid = geteuid();
  user.gid = getegid();
  std::string home = Environment("HOME");
  if (!home.empty()) user.home = home;
  user.isCaller = true;
  return user;
}

std::string DesktopFolder() {
  ActingUser user = GetActingUser();
  if (user.home.empty()) return {};
  std::string desktop = DesktopFromUserDirs(user.home);
  return desktop.empty() ? user.home + "/Desktop" : desktop;
}

std::string UserDataFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string QuickLaunchFolder() {
  std::string data = UserDataFolder();
  return data.empty() ? std::string() : data + "/lumova/Quick Launch";
}

std::string ProgramsMenuFolder() { return SystemFolder("LUMOVA_APPLICATIONS_DIR", "/usr/share/applications"); }

std::string AutostartFolder() { return SystemFolder("LUMOVA_AUTOSTART_DIR", "/etc/xdg/autostart"); }

}  // namespace shell
