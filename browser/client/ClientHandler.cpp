#include "browser/client/ClientHandler.h"

#include <QUrl>
#include <QWebEngineView>

#include "browser/client/WebPage.h"
#include "browser/common/GuiThread.h"
#include "browser/engine/BrowserEngine.h"
#include "platform/window/QtWindow.h"

namespace client {

ClientHandler::~ClientHandler() { CloseBrowser(); }

bool ClientHandler::CreateBrowser(HWND parent, const RECT& rc) {
  QWidget* host = WidgetFromHwnd(parent);
  if (!host || m_view) return false;
  auto& engine = webvane::BrowserEngine::Instance();
  auto* view = new QWebEngineView(host);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  auto* page = new WebPage(engine.Profile(), view);
  page->SetHostWnd(parent);
  view->setPage(page);
  view->setGeometry(rc.left, rc.top, RectWidth(rc), RectHeight(rc));
  view->show();
  engine.TrackBrowserWindow(view);

  m_view = view;
  m_page = page;
  const HWND browserWnd = HwndFromWidget(view);
  std::lock_guard lock(m_lock);
  m_browserWnd = browserWnd;
  return true;
}

void ClientHandler::WithView(std::function<void(QWebEngineView& view, WebPage& page)> work) {
  webvane::RunOnGuiThread([self = weak_from_this(), work = std::move(work)] {
    const std::shared_ptr<ClientHandler> client = self.lock();
    if (client && client->m_view && client->m_page) work(*client->m_view, *client->m_page);
  });
}

HWND ClientHandler::GetBrowserWnd() const {
  std::lock_guard lock(m_lock);
  return m_browserWnd;
}

void ClientHandler::LoadUrl(const QString& url) {
  WithView([url](QWebEngineView&, WebPage& page) { page.load(QUrl::fromUserInput(url)); });
}

void ClientHandler::RunScript(const QString& script) {
  WithView([script](QWebEngineView&, WebPage& page) { page.runJavaScript(script); });
}

void ClientHandler::Focus() {
  WithView([](QWebEngineView& view, WebPage&) { view.setFocus(); });
}

void ClientHandler::CloseBrowser() {
  {
    std::lock_guard lock(m_lock);
    m_browserWnd = nullptr;
  }
  if (m_view) m_view->deleteLater();
  m_view = nullptr;
  m_page = nullptr;
}

}  // namespace client
