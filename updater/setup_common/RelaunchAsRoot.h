#pragma once

// The setup programs change the installation and the system's registry
// store, so they run as root: started by an ordinary user they start
// themselves again through pkexec, keeping the display and the program's own
// settings of the environment (pkexec clears the environment).

#include <optional>
#include <string>
#include <vector>

// The argument list after "pkexec": env, the kept variables as NAME=value,
// the program and its arguments. Kept are DISPLAY, XAUTHORITY, TMPDIR and
// every LUMOVA_* variable of `environment` ("NAME=value" entries).
std::vector<std::string> PkexecArguments(const std::string& program, const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment);

// When the process is not root: runs the program again through pkexec, waits
// for it and returns its exit code (1 when pkexec cannot be started). Nothing
// when the process already runs as root.
std::optional<int> RelaunchAsRootIfNeeded(int argc, char** argv);
