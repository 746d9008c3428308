// Uninstall: removes the installed exam client.

#include "platform/process/ProcessTermination.h"
#include "uninstaller/program/CUninstallApp.h"

int main(int argc, char** argv) {
  process::InstallTerminationHandler();
  CUninstallApp app;
  return app.Run(argc, argv);
}
