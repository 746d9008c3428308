#include "tests/support/TestAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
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

}  // namespace

TestAccount::TestAccount(const std::string& tag, const std::filesystem::path& home)
    : m_name("lumo" + tag + std::to_string(getpid())), m_home(home) {
  if (geteuid() != 0) return;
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
  if (geteuid() == 0 && getpwnam(m_name.c_str()) != nullptr) RunUntilUnlocked("userdel '" + m_name + "'");
}

}  // namespace testing_support
