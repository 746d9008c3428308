#include "browser/facade/EngineLoader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QString>
#include <QThread>

#include <dlfcn.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <utility>

#include "browser/engine/CefStartupSettings.h"

// Qt's own setter of the context every GL context of the process shares
// with (what the application object does when AA_ShareOpenGLContexts is set
// before it exists). Not in Qt's public headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace webvane {

namespace {

constexpr const char* kEngineLibrary = "libWebvaneEngine.so";

std::atomic<const WebvaneEngineTable*> g_engine{nullptr};
bool g_failed = false;
// The shared GL context while a thread of its own makes it, until the load
// takes it. GUI thread.
std::future<QOpenGLContext*> g_sharedContext;

// A context for every GL context of the process to share with, belonging
// (with its share group) to the GUI thread `gui` whichever thread made it:
// making the first context starts the GL driver, a hundred milliseconds and
// more. Any thread, one at a time.
QOpenGLContext* MakeSharedContext(QThread* gui) {
  auto* context = new QOpenGLContext;
  context->create();
  context->moveToThread(gui);
  context->shareGroup()->moveToThread(gui);
  return context;
}

// Gives the process the shared GL context Qt WebEngine needs, before the
// engine loads (what the application object does when AA_ShareOpenGLContexts
// is set before it exists).
void ShareOpenGLContexts() {
  QOpenGLContext* context = nullptr;
  if (g_sharedContext.valid()) {
    context = g_sharedContext.get();
  } else if (QOpenGLContext::globalShareContext() == nullptr) {
    context = MakeSharedContext(QThread::currentThread());
  }
  if (context == nullptr) return;
  context->setParent(QCoreApplication::instance());
  qt_gl_set_global_share_context(context);
}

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

bool MayLoad() {
  const CefStartupSettings* settings = CefStartupSettings::Existing();
  return !g_failed && settings != nullptr && !settings->cachePath.IsEmpty() && QCoreApplication::instance() != nullptr;
}

}  // namespace

void BeginLoadingEngine(std::function<void()> loaded) {
  if (g_engine.load() != nullptr || g_sharedContext.valid() || !MayLoad() ||
      QOpenGLContext::globalShareContext() != nullptr) {
    if (loaded) loaded();
    return;
  }
  QObject* application = QCoreApplication::instance();
  QThread* gui = QThread::currentThread();
  g_sharedContext = std::async(std::launch::async, [application, gui, loaded = std::move(loaded)] {
    QOpenGLContext* context = MakeSharedContext(gui);
    if (loaded) QMetaObject::invokeMethod(application, loaded, Qt::QueuedConnection);
    return context;
  });
}

const WebvaneEngineTable* LoadEngine() {
  if (const WebvaneEngineTable* engine = g_engine.load()) return engine;
  if (!MayLoad()) return nullptr;
  const WebvaneEngineTable* engine = Load();
  g_failed = engine == nullptr;
  g_engine.store(engine);
  return engine;
}

const WebvaneEngineTable* LoadedEngine() { return g_engine.load(); }

}  // namespace webvane
