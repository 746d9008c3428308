// Stands in for the installed exam client in the updater's tests: a real
// program with the system's version record, which writes "started" beside
// itself when it runs, with the user it runs as ("uid <n>").

#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/process/Process.h"
#include "platform/process/ProcessTermination.h"

int main() {
  process::InstallTerminationHandler();
  std::ofstream(process::OwnExecutableDir() + "/started") << "uid " << getuid() << "\n";
  return 0;
}
