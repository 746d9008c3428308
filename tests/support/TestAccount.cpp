#include "tests/support/TestAccount.h"

#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/support/TempDir.h"

namespace testing_support {
namespace {

// useradd and userdel refuse to run while another one holds the account
// files' lock (a test beside this one): they are tried again.
constexpr int kAttempts = 50;

bool RunUntilUnlocked(const std::string& command) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int status = -1;
    RunShell(command + " >/dev/null 2>&1", &status);
    if (status == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The accounts go into a copy of /etc that only this process and what it
// starts see, so that none outlives the test, whatever ends it (a crash, a
// time-out's kill), and the machine's account files are never written.
// The mount namespace is made before main, while the process has one thread
// (a namespace made later would be the calling thread's alone); the copy is
// made when the first account is.
const bool s_ownMountNamespace = [] {
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return false;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

bool UsePrivateAccountFiles() {
  static const bool ready = [] {
    if (!s_ownMountNamespace) return false;
    static const std::unique_ptr<TempDir> copy = std::make_unique<TempDir>();
    int status = -1;
    RunShell("cp -a /etc '" + (copy->Path() / "etc").string() + "'", &status);
    return status == 0 && mount((copy->Path() / "etc").c_str(), "/etc", nullptr, MS_BIND, nullptr) == 0;
  }();
  return ready;
}

}  // namespace

TestAccount::TestAccount(const std::string& tag, const std::filesystem::path& home)
    : m_name("lumo" + tag + std::to_string(getpid())), m_home(home) {
  if (geteuid() != 0 || !UsePrivateAccountFiles()) return;
  if (!RunUntilUnlocked("useradd --create-home --home-dir '" + home.string() + "' --shell /bin/sh --user-group '" +
                        m_name + "'")) {
    return;
  }
  struct passwd* entry = getpwnam(m_name.c_str());
  if (entry == nullptr) return;
  m_uid = entry->pw_uid;
  m_gid = entry->pw_gid;
  std::filesystem::permissions(home, std::filesystem::perms::owner_all);
  m_made = true;
}

TestAccount::~TestAccount() {
  if (m_made && getpwnam(m_name.c_str()) != nullptr) RunUntilUnlocked("userdel '" + m_name + "'");
}

}  // namespace testing_support
