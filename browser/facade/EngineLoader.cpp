#include "browser/facade/EngineLoader.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QString>

#include <dlfcn.h>

#include <atomic>
#include <string>

#include "browser/engine/CefStartupSettings.h"

// Qt's own setter of the context every GL context of the process shares
// with (what the application object does when AA_ShareOpenGLContexts is set
// before it exists). Not in Qt's public headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace webvane {

namespace {

// Gives the process the shared GL context Qt WebEngine needs, before the
// engine loads.
void ShareOpenGLContexts() {
  if (QOpenGLContext::globalShareContext() != nullptr) return;
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  context->create();
  qt_gl_set_global_share_context(context);
}

constexpr const char* kEngineLibrary = "libWebvaneEngine.so";

std::atomic<const WebvaneEngineTable*> g_engine{nullptr};
bool g_failed = false;

void LogFailure(const QString& what) {
  WebvaneHost* host = CefStartupSettings::Get().host;
  if (host == nullptr) return;
  const QString line = QStringLiteral("Webvane the browser engine could not be loaded: ") + what;
  host->Log(std::u16string_view(reinterpret_cast<const char16_t*>(line.utf16()), static_cast<size_t>(line.size())));
}

// The engine library's path: beside the file this function was loaded from.
std::string EngineLibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&EngineLibraryPath), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string self = info.dli_fname;
  const std::size_t slash = self.rfind('/');
  if (slash == std::string::npos || self.front() != '/') return {};
  return self.substr(0, slash + 1) + kEngineLibrary;
}

const WebvaneEngineTable* Load() {
  const std::string path = EngineLibraryPath();
  if (path.empty()) {
    LogFailure(QStringLiteral("the program's folder is unknown"));
    return nullptr;
  }
  ShareOpenGLContexts();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    LogFailure(QString::fromLocal8Bit(dlerror()));
    return nullptr;
  }
  auto start = reinterpret_cast<WebvaneEngineStartFunction>(dlsym(library, WEBVANE_ENGINE_START));
  if (start == nullptr) {
    LogFailure(QString::fromStdString(path) + QStringLiteral(" has no entry point"));
    return nullptr;
  }
  const CefStartupSettings& settings = CefStartupSettings::Get();
  return start(settings.host, settings.cachePath.GetString());
}

}  // namespace

const WebvaneEngineTable* LoadEngine() {
  if (const WebvaneEngineTable* engine = g_engine.load()) return engine;
  const CefStartupSettings* settings = CefStartupSettings::Existing();
  if (g_failed || settings == nullptr || settings->cachePath.IsEmpty() || QCoreApplication::instance() == nullptr)
    return nullptr;
  const WebvaneEngineTable* engine = Load();
  g_failed = engine == nullptr;
  g_engine.store(engine);
  return engine;
}

const WebvaneEngineTable* LoadedEngine() { return g_engine.load(); }

}  // namespace webvane
