#pragma once

// Work done for a user by a program that runs as root: a child process takes
// on the user's identity (uid, primary group, supplementary groups) and does
// the work there, so that the kernel checks every path the work touches with
// that user's rights. A link the user planted in their own folders then leads
// only where the user could go anyway, and whatever the work makes is the
// user's.
//
// The child is forked from a program that may run threads, so the work runs
// between fork and _exit and may only make async-signal-safe calls (open,
// read, write, mkdir, rename, unlink, fstat, close ...) on data prepared
// before the call: no allocation, no locks, no streams. Safe on any thread.

#include "platform/process/UserAccount.h"

namespace process {

// The work: returns 0 on success, else an errno value (at most 255).
using UserWork = int (*)(const void* data);

// What RunAsUser returns when the work did not run to its end: the child
// could not be made or take on the identity, or had not ended after the
// time allowed (it is killed then).
inline constexpr int kUserWorkNotRun = -1;

// Runs `work(data)` in a child with `user`'s identity and returns what the
// work returned, or kUserWorkNotRun. `data` is borrowed for the call.
int RunAsUser(const UserAccount& user, UserWork work, const void* data, int timeoutMs);

}  // namespace process
