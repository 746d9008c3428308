// Update: the exam client's updater. The command words are answered here,
// by a program that links no window code; any other run goes on in the
// window module beside the program.

#include <dlfcn.h>

#include <cstdio>

#include "platform/process/ProcessTermination.h"
#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "setup_common/config/CSetupProjectController.h"
#include "updater/program/UpdateWindowModule.h"
#include "setup_common/program/SetupProcess.h"
#include "updater/startup/CommandWords.h"
#include "updater/startup/UpdateLogPath.h"

// Programs that link the window code in (the tests' variants of this
// program) run it directly; the shipped program has none and loads it.
extern "C" int LumovaUpdateWindowMain(int argc, char** argv) __attribute__((weak));

namespace {

int RunWindowModule(int argc, char** argv) {
  if (LumovaUpdateWindowMain != nullptr) return LumovaUpdateWindowMain(argc, argv);
  std::string path = text::Utf8FromCString((GetExeFolder() + u"/" + kUpdateWindowModuleName));
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto* entry = module != nullptr ? reinterpret_cast<int (*)(int, char**)>(dlsym(module, kUpdateWindowEntry)) : nullptr;
  if (entry == nullptr) {
    // No window can say it: the installation lacks a part.
    std::fprintf(stderr, "Update: %s\n", dlerror());
    return 1;
  }
  return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  process::InstallTerminationHandler();
  CSetupProjectController::GetInstance()->Init(resource::ExecutableModule(), SetupProgram::Updater);
  // The command words need no window, no root and no relocation.
  CommandWord word = FindCommandWord(ProcessCommandLine());
  if (word != CommandWord::None) return AnswerCommandWord(word, MakeUpdateLogPath(u"版本检测"));
  return RunWindowModule(argc, argv);
}
