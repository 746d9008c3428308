#include "browser/facade/ICefBrower.h"

#include "browser/bridge/CallScript.h"
#include "browser/common/BrowserLog.h"
#include "browser/common/QtText.h"
#include "browser/engine/BrowserEngine.h"
#include "browser/engine/CefStartupSettings.h"
#include "browser/engine/EngineStartup.h"
#include "browser/facade/BrowserHolder.h"

namespace {
constexpr char16_t kEmptyText[] = u"";
}  // namespace

ICefBrower::ICefBrower() : m_holder(new BrowserHolder) {
  const webvane::CefStartupSettings& settings = webvane::CefStartupSettings::Get();
  InitCef(settings.instance, settings.host);
  ++webvane::CefStartupSettings::Get().liveCount;
}

ICefBrower::~ICefBrower() {
  if (auto client = m_holder->Client()) client->CloseBrowser();
  const int live = --webvane::CefStartupSettings::Get().liveCount;
  if (live <= 0) ReleaseCef();
  delete m_holder;
}

void ICefBrower::BindWnd(HWND parent, RECT rc) {
  if (m_holder->Client()) return;
  auto client = std::make_shared<client::ClientHandler>();
  if (!client->CreateBrowser(parent, rc)) return;
  m_holder->SetClient(std::move(client));
}

void ICefBrower::OpenURL(const char16_t* url) {
  auto client = m_holder->Client();
  if (client && url) client->LoadUrl(webvane::ToQString(url));
}

const char16_t* ICefBrower::CallJSFunc(const char16_t* func, int n, const char16_t* text, int raw) {
  auto client = m_holder->Client();
  if (!client) return kEmptyText;
  const CString name = func ? func : u"";
  if (!webvane::IsCallbackName(name.Str())) {
    webvane::LogLine(QStringLiteral("CallJSFunc refused: not a function name: ") + webvane::ToQString(name));
    return kEmptyText;
  }
  const CString script = webvane::BuildCallScript(name, n, text ? text : u"", raw);
  client->RunScript(webvane::ToQString(script));
  return kEmptyText;
}

HWND ICefBrower::GetWebWnd() {
  auto client = m_holder->Client();
  return client ? client->GetBrowserWnd() : nullptr;
}

void ICefBrower::SetFocus() {
  if (auto client = m_holder->Client()) client->Focus();
}

int ICefBrower::InitCef(HINSTANCE instance, WebvaneHost* host) { return webvane::StartEngine(instance, host); }

void ICefBrower::PrepareEngine() {
  const webvane::CefStartupSettings* settings = webvane::CefStartupSettings::Existing();
  if (settings == nullptr || settings->cachePath.IsEmpty()) return;
  webvane::BrowserEngine::Instance().Profile();
}

void ICefBrower::ReleaseCef() { webvane::ShutDownEngineAndExit(); }
