// argv[1]: the configuration document. Relocates like the updater; the copy
// started in the work folder writes "args" there with its arguments.

#include <fstream>
#include <iostream>

#include "platform/process/ProcessTermination.h"
#include "platform/text/TextCodec.h"
#include "setup_common/config/CSetupProjectController.h"
#include "setup_common/program/SetupProcess.h"
#include "updater/startup/RelocateToTemp.h"

int main(int argc, char** argv) {
  process::InstallTerminationHandler();
  if (argc < 2) return 2;
  if (std::string(argv[1]).starts_with("AppPath=")) {
    std::ofstream(text::Utf8FromCString(GetExeFolder()) + "/args") << argv[1];
    return 0;
  }
  CSetupProjectController::GetInstance()->ParseConfig(argv[1]);
  Relocation result = RelocateToTemp();
  std::cout << (result == Relocation::EndProcess ? "end" : "continue") << std::flush;
  return 0;
}
