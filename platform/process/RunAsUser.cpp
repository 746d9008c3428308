/*
 * Runs a function in a forked child that has dropped to a user's groups, gid and uid, and turns
 * the child's exit status back into the function's result or kUserWorkNotRun.
 */
#include "platform/process/RunAsUser.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/Process.h"

namespace process {
namespace {

// The exit code of a child that could not take on the identity: above any
// errno value the work reports.
constexpr int kIdentityRefused = 255;

[[noreturn]] void BecomeUserAndWork(const UserAccount& user, UserWork work, const void* data) {
  // Groups, then gid, then uid: once the uid is dropped the others can no longer be changed; the
  // reads after confirm no root identity is left.
  bool ok = setgroups(user.groups.size(), user.groups.data()) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0 &&
            getuid() == user.uid && geteuid() == user.uid;
  if (!ok) _exit(kIdentityRefused);
  int result = work(data);
  // Results outside 0..254 become 254, so they cannot be taken for 255, the refusal code.
  _exit(result < 0 || result >= kIdentityRefused ? kIdentityRefused - 1 : result);
}

}  // namespace

int RunAsUser(const UserAccount& user, UserWork work, const void* data, int timeoutMs) {
  if (user.groups.empty()) return kUserWorkNotRun;
  pid_t pid = fork();
  if (pid < 0) return kUserWorkNotRun;
  if (pid == 0) BecomeUserAndWork(user, work, data);
  int status = 0;
  if (!WaitForChild(pid, timeoutMs, &status)) {
    kill(pid, SIGKILL);
    WaitForChild(pid, -1, nullptr);
    return kUserWorkNotRun;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kIdentityRefused) return kUserWorkNotRun;
  return WEXITSTATUS(status);
}

}  // namespace process
