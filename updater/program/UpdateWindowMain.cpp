// The entry point of the updater's window module (UpdateWindowModule.h).

#include "platform/process/ProcessTermination.h"
#include "updater/program/CUpdateApp.h"
#include "updater/program/UpdateWindowModule.h"

extern "C" __attribute__((visibility("default"))) int LumovaUpdateWindowMain(int argc, char** argv) {
  // The module's own copy of the process layer ends what this run starts.
  process::InstallTerminationHandler();
  CUpdateApp app;
  return app.Run(argc, argv);
}
