#include "browser/client/WebPage.h"

#include <QWebChannel>

#include <string>

#include "browser/bridge/BridgeScript.h"
#include "browser/bridge/OwnPages.h"
#include "browser/bridge/PageBridge.h"
#include "browser/bridge/PageMessage.h"
#include "browser/client/PopupWindow.h"
#include "browser/common/BrowserLog.h"
#include "browser/common/TheHost.h"

namespace client {

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_ownPages(webvane::OwnHtmlFolder()) {
  // A new load may come from another file at the same address.
  connect(this, &QWebEnginePage::loadStarted, this, [this] { m_ownPages.Forget(); });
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
  const bool fromOwnPage = m_ownPages.IsOwnPage(page) && (source.isEmpty() || m_ownPages.IsOwnPage(QUrl(source)));
  if (!fromOwnPage) {
    webvane::LogLine(QStringLiteral("page message %1 refused: %2 is not a page of %3")
                         .arg(type)
                         .arg(source.isEmpty() ? page.toString() : source, m_ownPages.Folder()));
    return;
  }
  if (!m_host) return;
  webvane::Host().SendPageMessage(m_host, webvane::kPageRequestTag, webvane::PageMessageText(type, text));
}

}  // namespace client
