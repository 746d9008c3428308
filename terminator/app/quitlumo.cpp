// quitlumo: ends every running exam client and shows the task bar again. It
// reads no arguments, opens no window and writes no log.

#include <iostream>

#include "platform/process/ProcessTermination.h"
#include "terminator/quit/ClientTerminator.h"

int main() {
  process::InstallTerminationHandler();
  // There is no class library to start on this desktop, so the program is
  // always started.
  return RunClientTerminator(true, kClientExeName, std::cout);
}
