#pragma once

// The shell verbs the programs run on files and addresses.
//
// "open" of an http or https address, or of an existing document that is not
// executable, goes to xdg-open; "open" of an executable file (one of our
// programs) starts it directly with the arguments, without a shell. Anything
// else - other schemes, missing files, folders - is refused, so that outside
// text can never pick what runs. The pin verbs ("taskbarpin",
// "taskbarunpin", "startunpin", "pintostartscreen") have no equivalent on
// this desktop and do nothing. Any thread.

#include <string>
#include <vector>

#include "platform/text/CString.h"

namespace shell {

enum class ShellResult {
  Started,      // the program or xdg-open was started
  Unsupported,  // a verb with no equivalent here (pins)
  Refused,      // a target or verb that is not allowed
  Failed,       // the program could not be started
};

ShellResult ShellExecute(const CString& verb, const std::string& target, const std::vector<std::string>& args);

bool IsPinVerb(const CString& verb);

}  // namespace shell
