#pragma once

// Starting a program for the person at the desk from a program that runs as
// root: the child runs with that user's uid, primary group and supplementary
// groups, in that user's home folder, with an environment of that user's
// own (HOME, USER, LOGNAME, SHELL, a standard PATH) plus what the desktop
// session needs of ours: the display (DISPLAY, XAUTHORITY), the language
// (LANG, LANGUAGE, LC_*), the proxy variables, and XDG_RUNTIME_DIR when
// /run/user/<uid> is that user's. Nothing else of root's environment
// reaches the child. Safe on any thread.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/process/UserAccount.h"

namespace process {

// Starts `path` with `args` as argv[1..] as `user` (no shell sees the
// arguments). The child is remembered like one of Spawn. Nothing when the
// program cannot be started or the identity cannot be taken on.
std::optional<pid_t> SpawnAsUser(const std::string& path, const std::vector<std::string>& args,
                                 const UserAccount& user);

// The environment SpawnAsUser gives the child, from `environment` ("NAME=
// value" entries of the parent).
std::vector<std::string> EnvironmentForUser(const UserAccount& user, const std::vector<std::string>& environment);

// SpawnAsUser for the user who asked for root rights (InvokingUser); a plain
// Spawn when there is none, since the caller then is that user.
std::optional<pid_t> SpawnForInvokingUser(const std::string& path, const std::vector<std::string>& args);

}  // namespace process
