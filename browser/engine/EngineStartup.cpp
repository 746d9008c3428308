#include "browser/engine/EngineStartup.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "browser/engine/CefStartupSettings.h"
#include "browser/engine/ClientAppKind.h"
#include "browser/engine/DocumentFolder.h"
#include "browser/engine/EngineSwitches.h"
#include "browser/facade/EngineLoader.h"
#include "platform/process/Process.h"

namespace webvane {

namespace {

constexpr const char* kEngineSwitchesVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

// This process's arguments, without the program name.
std::vector<std::string> ArgumentsAfterProgram() {
  std::vector<std::string> args = process::OwnArguments();
  if (!args.empty()) args.erase(args.begin());
  return args;
}

void ConfigureEngine() {
  const char* existing = std::getenv(kEngineSwitchesVariable);
  const std::string switches = EngineSwitches(existing ? existing : "", KernelAllowsSandbox());
  setenv(kEngineSwitchesVariable, switches.c_str(), 1);
  // The engine's own diagnostics stay out of the program's output.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext*=false"));
  // The contexts Qt WebEngine shares between the GL surfaces of its views
  // are made when the engine is loaded (EngineLoader), not by the
  // application object: making them costs the start of the GL driver.
}

}  // namespace

int StartEngine(HINSTANCE instance, WebvaneHost* host) {
  CefStartupSettings& settings = CefStartupSettings::Get();
  if (settings.started) return 1;
  settings.started = true;
  settings.host = host;

  if (client::ClientAppKindFromCommandLine(ArgumentsAfterProgram()) != client::ClientAppKind::ClientAppBrowser)
    return 0;

  ConfigureEngine();
  settings.cachePath = GetCacheFolder();
  settings.instance = instance;
  return 1;
}

void ShutDownEngineAndExit() {
  const CefStartupSettings* settings = CefStartupSettings::Existing();
  if (!settings) return;
  if (const WebvaneEngineTable* engine = LoadedEngine()) engine->Shutdown();
  // Spares the children this process started (the client a restart has
  // just started).
  if (settings->host) settings->host->EndOtherCopies();
  _exit(0);
}

}  // namespace webvane
