#pragma once

// The shell verbs the programs run on files and addresses.
//
// "open" is done as platform/shell/OpenCommand.h decides, with the caller's
// policy for a file that can run; what it starts is started without a shell
// and reaped whenever it ends. The pin verbs ("taskbarpin", "taskbarunpin",
// "startunpin", "pintostartscreen") have no equivalent on this desktop and
// do nothing. Any thread.

#include <string>
#include <vector>

#include "platform/shell/OpenCommand.h"
#include "platform/text/CString.h"

namespace shell {

enum class ShellResult {
  Started,      // the program or xdg-open was started
  Unsupported,  // a verb with no equivalent here (pins)
  Refused,      // a target or verb that is not allowed
  Failed,       // the program (or xdg-open) could not be started
};

ShellResult ShellExecute(const CString& verb, const std::string& target, const std::vector<std::string>& args,
                         ProgramPolicy policy);

bool IsPinVerb(const CString& verb);

}  // namespace shell
