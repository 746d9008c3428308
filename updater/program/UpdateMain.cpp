// Update: the exam client's updater.

#include "platform/process/ProcessTermination.h"
#include "updater/program/CUpdateApp.h"

int main(int argc, char** argv) {
  process::InstallTerminationHandler();
  CUpdateApp app;
  return app.Run(argc, argv);
}
