// PapyraInstall: installs the exam client system from the archive it carries.

#include "installer/program/CLumonInstallApp.h"
#include "platform/process/ProcessTermination.h"

int main(int argc, char** argv) {
  process::InstallTerminationHandler();
  CLumonInstallApp app;
  return app.Run(argc, argv);
}
