#include "browser/client/WebPage.h"

#include <QWebChannel>

#include <string>

#include "browser/bridge/BridgeScript.h"
#include "browser/bridge/OwnPages.h"
#include "browser/bridge/PageBridge.h"
#include "browser/bridge/PageMessage.h"
#include "browser/client/PopupWindow.h"
#include "browser/common/BrowserLog.h"
#include "platform/window/DispatchGate.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

namespace client {

namespace {

// Hands the page message to the host window's WM_COPYDATA handling: the
// UTF-8 text with its terminating zero, counted in the byte count. Through
// the dispatch gate, so that a message arriving while the host waits for a
// task is handled after the wait, in order.
void SendToHost(HWND host, std::string text) {
  DispatchGate::Run([host, text = std::move(text)]() mutable {
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = text.data();
    SendMessage(host, WM_COPYDATA, webvane::kPageRequestTag, reinterpret_cast<LPARAM>(&data));
  });
}

}  // namespace

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_htmlFolder(webvane::OwnHtmlFolder()) {
  auto* channel = new QWebChannel(this);
  auto* bridge = new PageBridge(
      [this](int type, const QString& text, const QString& source) { OnPageMessage(type, text, source); }, channel);
  channel->registerObject(QString::fromLatin1(webvane::kBridgeObjectName), bridge);
  setWebChannel(channel);
}

QWebEnginePage* WebPage::createWindow(WebWindowType) {
  auto* popup = new PopupWindow(profile());
  popup->show();
  return popup->Page();
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                       const QString& source) {
  // A script error of a page is what support needs to see in the log.
  if (level != ErrorMessageLevel) return;
  webvane::LogLine(QStringLiteral("page error: %1 (%2:%3)").arg(message, source).arg(line));
}

void WebPage::OnPageMessage(int type, const QString& text, const QString& source) {
  // The address of the page as the browser knows it, not as the page says.
  const QUrl page = url();
  const bool fromOwnPage = webvane::IsOwnPageUrl(page, m_htmlFolder) &&
                           (source.isEmpty() || webvane::IsOwnPageUrl(QUrl(source), m_htmlFolder));
  if (!fromOwnPage) {
    webvane::LogLine(QStringLiteral("page message %1 refused: %2 is not a page of %3")
                         .arg(type)
                         .arg(source.isEmpty() ? page.toString() : source, m_htmlFolder));
    return;
  }
  if (!m_host) return;
  SendToHost(m_host, webvane::PageMessageText(type, text));
}

}  // namespace client
