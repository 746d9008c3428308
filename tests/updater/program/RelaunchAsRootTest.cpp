// The argument list that starts a setup program again as root.

#include "updater/setup_common/RelaunchAsRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(RelaunchAsRoot, RootKeepsOnlyTheDisplayAndTheProxyOfTheCallersEnvironment) {
  struct Case {
    std::string entry;
    bool kept;
  };
  const Case cases[] = {
      {"DISPLAY=:91", true},
      {"XAUTHORITY=/run/user/1000/xauth", true},
      {"http_proxy=http://proxy.school:3128", true},
      {"HTTP_PROXY=http://proxy.school:3128", true},
      {"https_proxy=http://proxy.school:3128", true},
      {"HTTPS_PROXY=http://proxy.school:3128", true},
      {"ftp_proxy=http://proxy.school:3128", true},
      {"FTP_PROXY=http://proxy.school:3128", true},
      {"all_proxy=socks5://proxy.school:1080", true},
      {"ALL_PROXY=socks5://proxy.school:1080", true},
      {"no_proxy=localhost,.school", true},
      {"NO_PROXY=localhost,.school", true},
      {"DISPLAY=", true},  // present but empty is passed on as it is
      // Where root works and what it reads is not the caller's to choose.
      {"TMPDIR=/home/student/tmp", false},
      {"LUMOVA_REGISTRY_ROOT=/srv/reg", false},
      {"LUMOVA_ANSI_CODEPAGE=UTF-8", false},
      {"LD_PRELOAD=/tmp/evil.so", false},
      {"PATH=/tmp/bin", false},
      {"HOME=/home/student", false},
      {"http_proxyX=x", false},
      {"Http_Proxy=x", false},
      {"DISPLAY", false},  // no value: not a variable
  };
  std::vector<std::string> environment;
  std::vector<std::string> expected{"/usr/bin/env"};
  for (const Case& c : cases) {
    environment.push_back(c.entry);
    if (c.kept) expected.push_back(c.entry);
  }
  expected.insert(expected.end(), {"/opt/lumo/Update", "AppPath=/opt/lumo dir", "x;rm -rf /"});
  EXPECT_EQ(PkexecArguments("/opt/lumo/Update", {"AppPath=/opt/lumo dir", "x;rm -rf /"}, environment), expected);
}

TEST(RelaunchAsRoot, NothingToDoForRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as root only";
  char name[] = "Update";
  char* argv[] = {name, nullptr};
  EXPECT_FALSE(RelaunchAsRootIfNeeded(1, argv).has_value());
}

}  // namespace
