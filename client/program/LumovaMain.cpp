// Lumova: the exam client. Every process of the program starts here, the
// browser's helpers included.

#include "client/app/CExamoraApp.h"
#include "platform/process/CompactHeap.h"
#include "platform/process/ProcessTermination.h"

int main(int argc, char** argv) {
  process::UseCompactHeap();
  process::InstallTerminationHandler();
  CExamoraApp app;
  return app.Run(argc, argv);
}
