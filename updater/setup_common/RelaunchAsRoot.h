#pragma once

// The setup programs change the installation and the system's registry
// store, so they run as root: started by an ordinary user they start
// themselves again through pkexec. pkexec clears the environment; root takes
// over only the display and the proxy settings, nothing else of the caller's
// (no temporary folder, none of the program's LUMOVA_* settings), so that
// the caller cannot steer where root works or what it reads.

#include <optional>
#include <string>
#include <vector>

// The argument list after "pkexec": env, the kept variables as NAME=value,
// the program and its arguments. Kept of `environment` ("NAME=value"
// entries) are DISPLAY, XAUTHORITY and the proxy variables http_proxy,
// https_proxy, ftp_proxy, all_proxy and no_proxy, each in lower and upper
// case.
std::vector<std::string> PkexecArguments(const std::string& program, const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment);

// When the process is not root: runs the program again through pkexec, waits
// for it and returns its exit code (1 when pkexec cannot be started). Nothing
// when the process already runs as root.
std::optional<int> RelaunchAsRootIfNeeded(int argc, char** argv);
