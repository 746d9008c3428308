// Lumova: the exam client. Every process of the program starts here, the
// browser's helpers included.

#include "client/app/CExamoraApp.h"
#include "platform/process/CompactHeap.h"
#include "platform/process/ProcessTermination.h"

#include <sys/stat.h>

int main(int argc, char** argv) {
  // What the client writes (recordings, the unpacked work, its settings and
  // log, the package download) is the student's alone, whoever else uses
  // the machine.
  umask(077);
  process::UseCompactHeap();
  process::InstallTerminationHandler();
  CExamoraApp app;
  return app.Run(argc, argv);
}
