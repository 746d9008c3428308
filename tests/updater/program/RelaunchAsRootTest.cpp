// The argument list that starts a setup program again as root.

#include "updater/setup_common/RelaunchAsRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(RelaunchAsRoot, KeepsTheDisplayTheTemporaryFolderAndTheProgramsOwnSettingsOnly) {
  std::vector<std::string> environment{"DISPLAY=:91",
                                       "HOME=/home/student",
                                       "XAUTHORITY=/run/user/1000/xauth",
                                       "LUMOVA_REGISTRY_ROOT=/srv/reg",
                                       "LD_PRELOAD=/tmp/evil.so",
                                       "TMPDIR=/var/tmp",
                                       "LUMOVA_BROKEN",
                                       "PATH=/tmp/bin"};
  std::vector<std::string> expected{"/usr/bin/env",
                                    "DISPLAY=:91",
                                    "XAUTHORITY=/run/user/1000/xauth",
                                    "LUMOVA_REGISTRY_ROOT=/srv/reg",
                                    "TMPDIR=/var/tmp",
                                    "/opt/lumo/Update",
                                    "AppPath=/opt/lumo dir",
                                    "x;rm -rf /"};
  EXPECT_EQ(PkexecArguments("/opt/lumo/Update", {"AppPath=/opt/lumo dir", "x;rm -rf /"}, environment), expected);
}

TEST(RelaunchAsRoot, NothingToDoForRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as root only";
  char name[] = "Update";
  char* argv[] = {name, nullptr};
  EXPECT_FALSE(RelaunchAsRootIfNeeded(1, argv).has_value());
}

}  // namespace
