// Programs started for the person at the desk from a program running as
// root: the child's identity, groups, folder and environment, read back from
// /proc while it runs.

#include "platform/process/SpawnAsUser.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"
#include "platform/process/UserAccount.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using testing_support::ScopedVariable;

// Turns a null column into std::nullopt, so ScopedVariable leaves that variable unset instead of
// setting it.
std::optional<std::string> Optional(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

// The fixture skips every test when no account has this uid.
constexpr uid_t kNobody = 65534;

// Returns the text after "Key:" in /proc/<pid>/status, leading tab included; for example
// "Uid:\t65534\t65534\t65534\t65534" with key "Uid" gives "\t65534\t65534\t65534\t65534". It
// returns an empty string when the key or the process is missing.
std::string ProcLine(pid_t pid, const std::string& key) {
  std::vector<std::string> lines;
  file::ReadLines("/proc/" + std::to_string(pid) + "/status", lines);
  for (const std::string& line : lines) {
    if (line.starts_with(key + ":")) return line.substr(key.size() + 1);
  }
  return {};
}

// /proc/<pid>/environ holds NUL-terminated "NAME=value" entries, and splitting on '\0' yields one
// entry each; getline stops at the final terminator, so no empty entry is added at the end.
std::vector<std::string> ProcEnvironment(pid_t pid) {
  std::string bytes;
  file::ReadWholeFile("/proc/" + std::to_string(pid) + "/environ", bytes);
  std::vector<std::string> entries;
  std::istringstream in(bytes);
  for (std::string entry; std::getline(in, entry, '\0');) entries.push_back(entry);
  return entries;
}

class SpawnAsUserTest : public testing::Test {
 protected:
  void SetUp() override {
    // Changing uid and groups needs root; the skip in SetUp keeps the test body from running.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to take on another identity";
    nobody = process::AccountOf(kNobody);
    if (!nobody) GTEST_SKIP() << "no user 'nobody'";
  }
  std::optional<process::UserAccount> nobody;
};

TEST_F(SpawnAsUserTest, TheChildRunsAsThatUserWithItsGroupsAndNothingOfRootsEnvironment) {
  // Variables starting with LUMOVA_ must be dropped from the child's environment, while display,
  // proxy and locale variables must pass through unchanged.
  ScopedVariable secret("LUMOVA_REGISTRY_ROOT", "/root/secret");
  ScopedVariable display("DISPLAY", ":77");
  ScopedVariable proxy("https_proxy", "http://proxy.school:3128");
  ScopedVariable language("LC_ALL", "zh_CN.UTF-8");
  std::optional<pid_t> child = process::SpawnAsUser("/bin/sleep", {"10"}, *nobody);
  ASSERT_TRUE(child.has_value());
  std::string uid = std::to_string(kNobody);
  std::string gid = std::to_string(nobody->gid);
  // The four fields are the real, effective, saved and filesystem ids; all must be nobody's, with
  // no 0 left in any of them.
  EXPECT_EQ(ProcLine(*child, "Uid"), "\t" + uid + "\t" + uid + "\t" + uid + "\t" + uid);
  EXPECT_EQ(ProcLine(*child, "Gid"), "\t" + gid + "\t" + gid + "\t" + gid + "\t" + gid);
  // No group of root's is left over.
  std::istringstream groups(ProcLine(*child, "Groups"));
  // Every supplementary group in the child must be one of nobody's groups; an empty Groups line
  // passes.
  for (std::string group; groups >> group;) {
    EXPECT_NE(std::find(nobody->groups.begin(), nobody->groups.end(), static_cast<gid_t>(std::stoul(group))),
              nobody->groups.end())
        << group;
  }
  std::vector<std::string> environment = ProcEnvironment(*child);
  auto has = [&](const std::string& entry) {
    return std::find(environment.begin(), environment.end(), entry) != environment.end();
  };
  EXPECT_TRUE(has("HOME=" + nobody->home));
  EXPECT_TRUE(has("USER=" + nobody->name));
  EXPECT_TRUE(has("DISPLAY=:77"));
  EXPECT_TRUE(has("https_proxy=http://proxy.school:3128"));
  EXPECT_TRUE(has("LC_ALL=zh_CN.UTF-8"));
  for (const std::string& entry : environment) EXPECT_FALSE(entry.starts_with("LUMOVA_")) << entry;
  kill(*child, SIGKILL);
  EXPECT_TRUE(process::WaitForChild(*child, 5000, nullptr));
}

// A start that cannot happen must come back as std::nullopt from SpawnAsUser itself, not as a pid
// whose child then exits.
TEST_F(SpawnAsUserTest, AProgramThatCannotStartIsReportedNotAChildThatFailsLater) {
  EXPECT_FALSE(process::SpawnAsUser("/nonexistent/program", {}, *nobody).has_value());
  // The user may not run a program only root can.
  char folder[] = "/tmp/spawn-as-user-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // The folder is 0755, so nobody can reach the file, and the copy is 0700, so only execute
  // permission is missing for that user.
  chmod(folder, 0755);
  std::string program = std::string(folder) + "/rootonly";
  ASSERT_TRUE(file::CopyFile("/bin/true", program));
  chmod(program.c_str(), 0700);
  EXPECT_FALSE(process::SpawnAsUser(program, {}, *nobody).has_value());
  std::filesystem::remove_all(folder);
}

TEST_F(SpawnAsUserTest, TheInvokingUserIsNamedByPkexecOrSudo) {
  struct Case {
    const char* pkexec;
    const char* sudo;
    std::optional<uid_t> expected;
  };
  // A usable PKEXEC_UID wins over SUDO_UID, so "65534" with SUDO_UID "0" still gives nobody. A
  // PKEXEC_UID that is empty or not a number counts as absent.
  const Case cases[] = {
      {"65534", nullptr, kNobody},
      {nullptr, "65534", kNobody},
      {"65534", "0", kNobody},
      {"0", nullptr, std::nullopt},  // root itself asked: nobody to act for
      {"abc", nullptr, std::nullopt},
      {"", nullptr, std::nullopt},
      {"65534x", "65534", kNobody},           // an unusable PKEXEC_UID leaves SUDO_UID
      {"2147480000", nullptr, std::nullopt},  // no such user
      {nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedVariable pkexec("PKEXEC_UID", Optional(c.pkexec));
    ScopedVariable sudo("SUDO_UID", Optional(c.sudo));
    std::optional<process::UserAccount> user = process::InvokingUser();
    EXPECT_EQ(user ? std::optional<uid_t>(user->uid) : std::nullopt, c.expected)
        << (c.pkexec ? c.pkexec : "-") << " " << (c.sudo ? c.sudo : "-");
  }
  // Without an invoking user the program starts as the caller.
  ScopedVariable pkexec("PKEXEC_UID", std::nullopt);
  ScopedVariable sudo("SUDO_UID", std::nullopt);
  // With both variables unset there is no invoking user, so the child keeps root's identity.
  std::optional<pid_t> child = process::SpawnForInvokingUser("/bin/sleep", {"10"});
  ASSERT_TRUE(child.has_value());
  // Only the first field, the real uid, is compared; the tabs around it keep a uid such as 01 from
  // matching.
  EXPECT_EQ(ProcLine(*child, "Uid").substr(0, 3), "\t0\t");
  kill(*child, SIGKILL);
  EXPECT_TRUE(process::WaitForChild(*child, 5000, nullptr));
}

}  // namespace
