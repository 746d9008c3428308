/*
 * Wraps one embedded browser behind a BrowserHolder. Construction starts the engine configuration
 * and counts one more live browser in CefStartupSettings. BindWnd loads the engine and creates the
 * browser once, and the page calls reach it only through WithBrowser, so they do nothing until a
 * browser exists. The destructor lowers the count and releases the engine when it reaches zero.
 */
#include "browser/facade/ICefBrower.h"

#include "browser/engine/CefStartupSettings.h"
#include "browser/engine/EngineStartup.h"
#include "browser/facade/BrowserHolder.h"
#include "browser/facade/EngineLoader.h"

namespace {
// Static storage, so the text CallJSFunc returns stays valid for the whole process.
constexpr char16_t kEmptyText[] = u"";
}  // namespace

ICefBrower::ICefBrower() : m_holder(new BrowserHolder) {
  const webvane::CefStartupSettings& settings = webvane::CefStartupSettings::Get();
  InitCef(settings.instance, settings.host);
  ++webvane::CefStartupSettings::Get().liveCount;
}

ICefBrower::~ICefBrower() {
  m_holder->Destroy();
  const int live = --webvane::CefStartupSettings::Get().liveCount;
  if (live <= 0) ReleaseCef();
  delete m_holder;
}

void ICefBrower::BindWnd(HWND parent, RECT rc) {
  if (m_holder->HasBrowser()) return;
  const WebvaneEngineTable* engine = webvane::LoadEngine();
  if (engine == nullptr) return;
  // A failed CreateBrowser leaves the holder empty, so a later BindWnd tries again.
  if (WebvaneEngineBrowser* browser = engine->CreateBrowser(parent, &rc)) m_holder->Set(engine, browser);
}

void ICefBrower::OpenURL(const char16_t* url) {
  if (url == nullptr) return;
  m_holder->WithBrowser(0, [url](const WebvaneEngineTable& engine, WebvaneEngineBrowser* browser) {
    engine.OpenUrl(browser, url);
    return 0;
  });
}

const char16_t* ICefBrower::CallJSFunc(const char16_t* func, int n, const char16_t* text, int raw) {
  m_holder->WithBrowser(0, [&](const WebvaneEngineTable& engine, WebvaneEngineBrowser* browser) {
    // A null func or text is passed on as an empty string.
    engine.CallFunction(browser, func ? func : u"", n, text ? text : u"", raw);
    return 0;
  });
  return kEmptyText;
}

HWND ICefBrower::GetWebWnd() {
  // HWND{} is the result while no browser exists.
  return m_holder->WithBrowser(HWND{}, [](const WebvaneEngineTable& engine, WebvaneEngineBrowser* browser) {
    return engine.BrowserWindow(browser);
  });
}

void ICefBrower::SetFocus() {
  m_holder->WithBrowser(0, [](const WebvaneEngineTable& engine, WebvaneEngineBrowser* browser) {
    engine.Focus(browser);
    return 0;
  });
}

int ICefBrower::InitCef(HINSTANCE instance, WebvaneHost* host) { return webvane::StartEngine(instance, host); }

void ICefBrower::PrepareEngine() {
  webvane::BeginLoadingEngine([] {
    if (const WebvaneEngineTable* engine = webvane::LoadEngine()) engine->Prepare();
  });
}

void ICefBrower::ReleaseCef() { webvane::ShutDownEngineAndExit(); }
