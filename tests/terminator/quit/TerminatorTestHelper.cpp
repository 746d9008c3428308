// "wait": sleeps up to a minute, answering SIGTERM like every program of the
// system. "run <client name> [fail]": runs the terminator for that name.

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "platform/process/ProcessTermination.h"
#include "platform/text/TextCodec.h"
#include "terminator/quit/ClientTerminator.h"

int main(int argc, char** argv) {
  process::InstallTerminationHandler();
  if (argc >= 2 && std::strcmp(argv[1], "wait") == 0) {
    for (int i = 0; i < 600; ++i) usleep(100000);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "run") == 0) {
    bool started = !(argc >= 4 && std::strcmp(argv[3], "fail") == 0);
    return RunClientTerminator(started, text::CStringFromUtf8(argv[2]), std::cout);
  }
  return 2;
}
