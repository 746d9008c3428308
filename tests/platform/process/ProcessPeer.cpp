// Test peer for the process tests. Modes:
//   wait                      answer SIGTERM as every program of ours does, then wait
//   stubborn                  ignore SIGTERM and wait
//   args <file> <args...>     write each argument on its own line into <file>
//   hold-mutex <name> <file>  hold the named mutex, create <file>, then wait

#include "platform/process/NamedMutex.h"
#include "platform/process/ProcessTermination.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  process::InstallTerminationHandler();
  std::string mode = argc > 1 ? argv[1] : "wait";
  if (mode == "stubborn") signal(SIGTERM, SIG_IGN);
  if (mode == "args" && argc > 2) {
    std::ofstream out(argv[2]);
    for (int i = 3; i < argc; ++i) out << argv[i] << "\n";
    return 0;
  }
  process::NamedMutex mutex;
  if (mode == "hold-mutex" && argc > 3) {
    if (mutex.Create(argv[2]) != process::NamedMutex::Result::Created) return 3;
    std::ofstream(argv[3]) << "ready\n";
  }
  for (int i = 0; i < 600; ++i) sleep(1);  // ends on its own after ten minutes
  return 0;
}
