/*
 * Reads a user's passwd entry and group list into a UserAccount, and finds the user behind a root
 * process from PKEXEC_UID or SUDO_UID.
 */
#include "platform/process/UserAccount.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace process {
namespace {

constexpr std::size_t kPasswdBufferSize = 16384;
constexpr int kMostGroups = 65536;

std::vector<gid_t> GroupsOf(const std::string& name, gid_t primary) {
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // getgrouplist fails while the array is too small and sets `count` to the size it needs: a user
  // in 70 groups fails at 64, the array grows to 70, and the second call succeeds.
  while (getgrouplist(name.c_str(), primary, groups.data(), &count) < 0) {
    if (count <= static_cast<int>(groups.size()) || count > kMostGroups) return {primary};
    groups.resize(static_cast<std::size_t>(count));
  }
  groups.resize(static_cast<std::size_t>(count));
  return groups;
}

}  // namespace

std::optional<UserAccount> AccountOf(uid_t uid) {
  std::vector<char> buffer(kPasswdBufferSize);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) != 0 || !result) return std::nullopt;
  UserAccount account;
  account.uid = entry.pw_uid;
  account.gid = entry.pw_gid;
  account.name = entry.pw_name ? entry.pw_name : "";
  account.home = entry.pw_dir ? entry.pw_dir : "";
  account.shell = entry.pw_shell ? entry.pw_shell : "";
  account.groups = GroupsOf(account.name, account.gid);
  return account;
}

std::optional<UserAccount> InvokingUser() {
  if (geteuid() != 0) return std::nullopt;
  for (const char* variable : {"PKEXEC_UID", "SUDO_UID"}) {
    const char* text = std::getenv(variable);
    if (!text || !*text) continue;
    char* end = nullptr;
    long uid = std::strtol(text, &end, 10);
    // The whole text must be a number above 0, so root and negative or garbled values are skipped
    // for the next variable.
    if (*end != '\0' || uid <= 0 || uid > 0x7FFFFFFF) continue;
    return AccountOf(static_cast<uid_t>(uid));
  }
  return std::nullopt;
}

}  // namespace process
