#pragma once

// Which kind of engine process a command line starts. The engine's helper
// processes are Qt WebEngine's own executable, so a program that links this
// library normally only ever sees the browser kind; the decision is kept so
// that a copy of the program started as a helper ends at once.

#include <string>
#include <vector>

namespace client {

enum class ClientAppKind {
  ClientAppBrowser,   // no "type" switch: the browser process
  ClientAppRenderer,  // --type=renderer
  ClientAppOther,     // any other --type value
};

// `args` is argv without the program name. Switches start with "--" or "-";
// a lone "--" ends the switches.
ClientAppKind ClientAppKindFromCommandLine(const std::vector<std::string>& args);

}  // namespace client
