#include "browser/client/ClientHandler.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>
#include <QWebEngineView>

#include "browser/client/BrowserSlot.h"
#include "browser/client/WebPage.h"
#include "browser/common/TheHost.h"
#include "browser/engine/BrowserEngine.h"
#include "platform/window/GuiThreadPost.h"

namespace client {

ClientHandler::~ClientHandler() { CloseBrowser(); }

bool ClientHandler::CreateBrowser(HWND parent, const RECT& rc) {
  QWidget* host = webvane::Host().WidgetOf(parent);
  if (!host || m_slot) return false;
  auto& engine = webvane::BrowserEngine::Instance();
  WebPage* page = nullptr;
  auto* slot = new BrowserSlot(host, [&](QWebEngineView* view) {
    page = new WebPage(engine.Profile(), view);
    page->SetHostWnd(parent);
    return page;
  });
  QWebEngineView* view = slot->View();
  view->setContextMenuPolicy(Qt::NoContextMenu);
  slot->setGeometry(rc.left, rc.top, RectWidth(rc), RectHeight(rc));
  slot->show();
  engine.TrackBrowserWindow(slot);

  m_slot = slot;
  m_page = page;
  const HWND browserWnd = webvane::Host().AddWindow(slot, {});
  std::lock_guard lock(m_lock);
  m_browserWnd = browserWnd;
  return true;
}

void ClientHandler::WithBrowser(std::function<void(BrowserSlot& slot, WebPage& page)> work) {
  ++m_queued;
  // The engine's work goes on while the window thread waits for a task.
  PostToGuiThread(
      [self = weak_from_this(), work = std::move(work)] {
        const std::shared_ptr<ClientHandler> client = self.lock();
        if (!client) return;
        --client->m_queued;
        if (client->m_slot && client->m_page) work(*client->m_slot, *client->m_page);
      },
      kNoGate);
}

HWND ClientHandler::GetBrowserWnd() const {
  std::lock_guard lock(m_lock);
  return m_browserWnd;
}

void ClientHandler::LoadUrl(const QString& url) {
  WithBrowser([url](BrowserSlot&, WebPage& page) { page.load(QUrl::fromUserInput(url)); });
}

void ClientHandler::RunScript(const QString& script) {
  // On the GUI thread with none of this browser's work queued, the script
  // goes to the page now: an answer to a page's message then leaves in the
  // same turn of the event loop as the message, not a turn later behind
  // whatever else is queued. Queued work goes first, so that the calls
  // keep their order.
  const QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread() && m_queued.load() == 0) {
    if (m_slot && m_page) m_page->runJavaScript(script);
    return;
  }
  WithBrowser([script](BrowserSlot&, WebPage& page) { page.runJavaScript(script); });
}

void ClientHandler::Focus() {
  WithBrowser([](BrowserSlot& slot, WebPage&) { slot.FocusView(); });
}

void ClientHandler::CloseBrowser() {
  {
    std::lock_guard lock(m_lock);
    m_browserWnd = nullptr;
  }
  if (m_slot) m_slot->deleteLater();
  m_slot = nullptr;
  m_page = nullptr;
}

}  // namespace client
