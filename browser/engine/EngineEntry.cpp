// The engine library's entry point: the table the front library calls.

#include <memory>

#include "browser/bridge/CallScript.h"
#include "browser/client/ClientHandler.h"
#include "browser/common/BrowserLog.h"
#include "browser/common/QtText.h"
#include "browser/common/TheHost.h"
#include "browser/engine/BrowserEngine.h"
#include "browser/facade/EngineTable.h"

// The opaque browser handle of the table: each handle makes and holds its own ClientHandler.
struct WebvaneEngineBrowser {
  std::shared_ptr<client::ClientHandler> client = std::make_shared<client::ClientHandler>();
};

namespace {

WebvaneEngineBrowser* CreateBrowser(HWND parent, const RECT* rc) {
  auto browser = std::make_unique<WebvaneEngineBrowser>();
  // On failure the unique_ptr frees the handle and the front gets null; otherwise ownership passes
  // to the front, which returns it through DestroyBrowser.
  if (!browser->client->CreateBrowser(parent, *rc)) return nullptr;
  return browser.release();
}

void DestroyBrowser(WebvaneEngineBrowser* browser) {
  browser->client->CloseBrowser();
  delete browser;
}

void OpenUrl(WebvaneEngineBrowser* browser, const char16_t* url) { browser->client->LoadUrl(webvane::ToQString(url)); }

void CallFunction(WebvaneEngineBrowser* browser, const char16_t* func, int n, const char16_t* text, int raw) {
  const CString name = func;
  // The name is checked before it goes into a script, so only a function name path is run;
  // anything else is logged and dropped.
  if (!webvane::IsCallbackName(name.Str())) {
    webvane::LogLine(QStringLiteral("CallJSFunc refused: not a function name: ") + webvane::ToQString(name));
    return;
  }
  browser->client->RunScript(webvane::ToQString(webvane::BuildCallScript(name, n, text, raw)));
}

HWND BrowserWindow(WebvaneEngineBrowser* browser) { return browser->client->GetBrowserWnd(); }

void Focus(WebvaneEngineBrowser* browser) { browser->client->Focus(); }

// Building the profile here starts the engine side before the first browser needs it.
void Prepare() { webvane::BrowserEngine::Instance().Profile(); }

void Shutdown() { webvane::BrowserEngine::Instance().Shutdown(); }

constexpr WebvaneEngineTable kTable = {
    CreateBrowser, DestroyBrowser, OpenUrl, CallFunction, BrowserWindow, Focus, Prepare, Shutdown,
};

}  // namespace

// Exported under the name the loader passes to dlsym. The host is installed first so that logging
// works, and the folder is set before Prepare or a browser creates the profile.
extern "C" __attribute__((visibility("default"))) const WebvaneEngineTable* WebvaneEngineStart(
    WebvaneHost* host, const char16_t* cacheFolder) {
  webvane::UseHost(host);
  webvane::BrowserEngine::Instance().SetCacheFolder(webvane::ToQString(cacheFolder));
  return &kTable;
}
