#pragma once

// The setup programs change the installation and the system's registry
// store, so they run as root: started by an ordinary user they start
// themselves again through pkexec (found on the PATH, as a shell would find
// it). Root takes over the caller's display and nothing else: pkexec clears
// the environment but for a few variables of its choosing (language,
// terminal, shell), and the relaunched program drops those too, keeping the
// display, pkexec's own PKEXEC_UID and plain defaults of its own - no proxy,
// no temporary folder, none of the program's LUMOVA_* settings - so that the
// caller cannot steer where root works, what it reads or whom it talks to.
// Without pkexec, or when pkexec could not give root rights, a message box
// says that root is needed.

#include <optional>
#include <string>
#include <vector>

#include "platform/text/CString.h"

// The variable through which the relaunched program knows that it was
// started by RelaunchAsRootIfNeeded.
inline constexpr char kRelaunchedAsRootVariable[] = "LUMOVA_RELAUNCHED_AS_ROOT";

// The argument list after "pkexec": env, the relaunch mark, DISPLAY and
// XAUTHORITY of `environment` ("NAME=value" entries) when present, the
// program and its arguments.
std::vector<std::string> PkexecArguments(const std::string& program, const std::vector<std::string>& args,
                                         const std::vector<std::string>& environment);

// The environment the relaunched program keeps of `environment`: DISPLAY,
// XAUTHORITY and PKEXEC_UID, with HOME `rootHome`, a standard PATH and the
// UTF-8 C locale.
std::vector<std::string> EnvironmentAfterRelaunch(const std::vector<std::string>& environment,
                                                  const std::string& rootHome);

// The program `name` in the folders of `path` (a PATH value; an empty one
// means /usr/local/bin:/usr/bin:/bin): the first executable file of that
// name, or empty.
std::string FindOnPath(const std::string& name, const std::string& path);

// When the process is not root: runs the program again through pkexec, waits
// for it and returns its exit code; 1 when pkexec cannot be found or started
// or could not give root rights, after a message box titled `title` has said
// that root is needed. When the process is root: nothing, after the
// environment has been cut to EnvironmentAfterRelaunch if this is the
// relaunched program. Main thread, before any other thread starts and before
// the application object exists.
std::optional<int> RelaunchAsRootIfNeeded(int argc, char** argv, const CString& title);
