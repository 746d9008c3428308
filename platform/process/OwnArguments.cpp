// This process's own command line, apart from the rest of the process
// functions: it holds no state, so the browser library can take it without
// taking a copy of the list of spawned children along.

#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"

namespace process {

std::vector<std::string> OwnArguments() {
  std::string bytes;
  std::vector<std::string> args;
  if (!file::ReadWholeFile("/proc/self/cmdline", bytes)) return args;
  // Each argument ends with a zero byte.
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    args.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

}  // namespace process
