#pragma once

// The user a program acts for. The setup programs run as root through pkexec
// or sudo; what they start or make for the person at the desk (the exam
// client after an update, links on the desktop) belongs to the user who
// asked for root rights, named by PKEXEC_UID or SUDO_UID. Safe on any thread.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace process {

struct UserAccount {
  uid_t uid = 0;
  gid_t gid = 0;  // the primary group
  std::string name;
  std::string home;
  std::string shell;
  std::vector<gid_t> groups;  // every group the user belongs to, the primary one included
};

// The account of `uid` from the user database; nothing when it has none.
std::optional<UserAccount> AccountOf(uid_t uid);

// The user who asked for root rights: PKEXEC_UID, else SUDO_UID, when the
// process runs as root and the variable names a known user other than root.
// Nothing otherwise (root started the program itself, or no one is named).
std::optional<UserAccount> InvokingUser();

}  // namespace process
