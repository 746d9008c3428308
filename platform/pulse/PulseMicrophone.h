#pragma once

// Which source is the microphone. One rule for everything that records or
// sets the recording level: the default source when it is a real input;
// otherwise the first real input the server lists. The monitor of an output
// (what a speaker plays) is never a microphone: a server with only a sink
// has the sink's monitor as its default source, and a recording from it
// would be the speaker's silence uploaded as the student's answer.
// Backend-internal.

#include <pulse/pulseaudio.h>

#include <optional>
#include <string>
#include <vector>

namespace pulse {

class PulseConnection;

struct SourceList {
  std::string defaultSource;  // the server's default source, possibly a monitor
  struct Source {
    std::string name;
    bool monitor = false;
  };
  std::vector<Source> sources;  // in the server's order
};

// The microphone among `list` by the rule above; nothing when there is none.
std::optional<std::string> ChooseMicrophone(const SourceList& list);

// The server's sources; nothing when the connection broke. The caller holds
// the main loop's lock.
std::optional<SourceList> ListSources(PulseConnection& connection);

// ChooseMicrophone of the server's sources. The caller holds the lock.
std::optional<std::string> FindMicrophone(PulseConnection& connection);

}  // namespace pulse
