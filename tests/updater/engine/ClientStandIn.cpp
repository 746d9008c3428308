// Stands in for the installed exam client in the update engine's tests: a real
// program with the system's version record, which leaves a file named
// "started" beside itself when it runs.

#include <fstream>
#include <string>

#include "platform/process/Process.h"
#include "platform/process/ProcessTermination.h"

int main() {
  process::InstallTerminationHandler();
  std::ofstream(process::OwnExecutableDir() + "/started") << "started\n";
  return 0;
}
