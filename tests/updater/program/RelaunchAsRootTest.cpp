// What a setup program started by an ordinary user hands to pkexec, and what
// the relaunched program keeps of the environment it gets.

#include "setup_common/program/RelaunchAsRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace {

TEST(RelaunchAsRoot, RootIsHandedTheDisplayAndNothingElseOfTheCallersEnvironment) {
  struct Case {
    std::string entry;
    bool kept;
  };
  const Case cases[] = {
      {"DISPLAY=:91", true},
      {"XAUTHORITY=/run/user/1000/xauth", true},
      {"DISPLAY=", true},  // present but empty is passed on as it is
      // Whom root talks to, where it works and what it reads is not the
      // caller's to choose.
      {"http_proxy=http://proxy.school:3128", false},
      {"HTTPS_PROXY=http://proxy.school:3128", false},
      {"all_proxy=socks5://proxy.school:1080", false},
      {"no_proxy=localhost,.school", false},
      {"TMPDIR=/home/student/tmp", false},
      {"LUMOVA_REGISTRY_ROOT=/srv/reg", false},
      {"LUMOVA_ANSI_CODEPAGE=UTF-8", false},
      {"LD_PRELOAD=/tmp/evil.so", false},
      {"QT_PLUGIN_PATH=/home/student/plugins", false},
      {"PATH=/tmp/bin", false},
      {"HOME=/home/student", false},
      {"LUMOVA_RELAUNCHED_AS_ROOT=1", false},  // the mark is set by the relaunch, once
      {"DISPLAYX=x", false},
      {"DISPLAY", false},  // no value: not a variable
  };
  std::vector<std::string> environment;
  std::vector<std::string> expected{"/usr/bin/env", "LUMOVA_RELAUNCHED_AS_ROOT=1"};
  for (const Case& c : cases) {
    environment.push_back(c.entry);
    if (c.kept) expected.push_back(c.entry);
  }
  expected.insert(expected.end(), {"/opt/lumo/Update", "AppPath=/opt/lumo dir", "x;rm -rf /"});
  EXPECT_EQ(PkexecArguments("/opt/lumo/Update", {"AppPath=/opt/lumo dir", "x;rm -rf /"}, environment), expected);
}

TEST(RelaunchAsRoot, TheRelaunchedProgramKeepsTheDisplayAndWhomPkexecActsFor) {
  // pkexec's own choice of the caller's variables goes too.
  const std::vector<std::string> fromPkexec = {
      "DISPLAY=:91",      "XAUTHORITY=/home/a/.Xauthority", "PKEXEC_UID=1001", "LUMOVA_RELAUNCHED_AS_ROOT=1",
      "LANG=de_DE.UTF-8", "LC_NUMERIC=de_DE.UTF-8",         "TERM=xterm",      "SHELL=/home/a/bin/sh",
      "HOME=/root",       "PATH=/usr/sbin:/usr/bin",        "USER=root",       "http_proxy=http://evil:1"};
  const std::vector<std::string> expected = {"DISPLAY=:91",
                                             "XAUTHORITY=/home/a/.Xauthority",
                                             "PKEXEC_UID=1001",
                                             "HOME=/root",
                                             "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                                             "LANG=C.UTF-8"};
  EXPECT_EQ(EnvironmentAfterRelaunch(fromPkexec, "/root"), expected);
}

TEST(RelaunchAsRoot, PkexecIsFoundOnThePathAsAShellWouldFindIt) {
  testing_support::TempDir dir;
  for (const char* folder : {"a", "b", "c"}) std::filesystem::create_directories(dir / folder);
  testing_support::WriteBytes(dir / "a/pkexec", "not executable");
  chmod((dir / "a/pkexec").c_str(), 0644);
  testing_support::WriteBytes(dir / "b/pkexec", "#!/bin/sh\n");
  chmod((dir / "b/pkexec").c_str(), 0755);
  std::filesystem::create_directories(dir / "c/pkexec");  // a folder of that name
  chmod((dir / "c/pkexec").c_str(), 0755);
  const std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string();
  struct Case {
    std::string path;
    std::string found;
  };
  const Case cases[] = {
      {a + ":" + b, b + "/pkexec"},
      {c + ":" + b, b + "/pkexec"},
      {"relative:" + b, b + "/pkexec"},  // relative folders are not searched
      {a + ":" + c, ""},
      {"::" + b + ":", b + "/pkexec"},
  };
  for (const Case& c : cases) EXPECT_EQ(FindOnPath("pkexec", c.path), c.found) << c.path;
}

TEST(RelaunchAsRoot, NothingToDoForRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as root only";
  char name[] = "Update";
  char* argv[] = {name, nullptr};
  EXPECT_FALSE(RelaunchAsRootIfNeeded(1, argv, u"Lumova更新程序").has_value());
}

}  // namespace
