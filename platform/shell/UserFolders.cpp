#include "platform/shell/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace shell {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool PasswdEntry(uid_t uid, ActingUser& user) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) != 0 || !result) return false;
  user.uid = entry.pw_uid;
  user.gid = entry.pw_gid;
  user.home = entry.pw_dir ? entry.pw_dir : "";
  return true;
}

// The uid of the user who asked for root rights, or -1.
long InvokingUid() {
  for (const char* name : {"PKEXEC_UID", "SUDO_UID"}) {
    std::string text = Environment(name);
    if (text.empty()) continue;
    char* end = nullptr;
    long uid = std::strtol(text.c_str(), &end, 10);
    if (end && *end == '\0' && uid > 0) return uid;
  }
  return -1;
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

// XDG_DESKTOP_DIR from user-dirs.dirs: "$HOME/..." or an absolute path.
std::string DesktopFromUserDirs(const std::string& home) {
  std::ifstream in(BaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=";
  while (std::getline(in, line)) {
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
  long invoking = geteuid() == 0 ? InvokingUid() : -1;
  if (invoking > 0 && PasswdEntry(static_cast<uid_t>(invoking), user)) {
    user.isCaller = false;
    return user;
  }
  PasswdEntry(geteuid(), user);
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

void HandToActingUser(const std::string& path) {
  ActingUser user = GetActingUser();
  if (user.isCaller) return;
  // Failure leaves the file to root, which still works for the user's
  // desktop; nothing else is at stake.
  (void)!lchown(path.c_str(), user.uid, user.gid);
}

}  // namespace shell
