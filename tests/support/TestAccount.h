#pragma once

// A real user account for tests that act as students on one PC, made with
// useradd: a name unique to the test run, a home folder of its own (made,
// owned by the account, mode 0700) at the given path, and a primary group of
// its own. It lives in a copy of /etc that only the test's process (in a
// mount namespace of its own) and what it starts see: the machine's account
// files are never written, and no account outlives the test however it ends.
// Removed with userdel when the object goes; the home folder is the caller's
// to remove. Making accounts needs root: Made() is false otherwise.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace testing_support {

class TestAccount {
 public:
  // `tag`: a few letters that tell the accounts of one test apart.
  TestAccount(const std::string& tag, const std::filesystem::path& home);
  ~TestAccount();
  TestAccount(const TestAccount&) = delete;
  TestAccount& operator=(const TestAccount&) = delete;

  bool Made() const { return m_made; }
  uid_t Uid() const { return m_uid; }
  gid_t Gid() const { return m_gid; }
  const std::string& Name() const { return m_name; }
  const std::filesystem::path& Home() const { return m_home; }

 private:
  std::string m_name;
  std::filesystem::path m_home;
  uid_t m_uid = 0;
  gid_t m_gid = 0;
  bool m_made = false;
};

}  // namespace testing_support
