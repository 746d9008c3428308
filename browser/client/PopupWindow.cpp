#include "browser/client/PopupWindow.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindowStateChangeEvent>

#include <optional>
#include <string_view>

#include "browser/bridge/PageMessage.h"
#include "browser/client/DocumentOpener.h"
#include "browser/client/WebPage.h"
#include "browser/common/TheHost.h"
#include "browser/engine/BrowserEngine.h"

namespace client {

namespace {

// The popup's answer to a page message: a request to open opens its text.
// Holds no pointer to the window: the host may deliver the last messages
// after the widget is gone.
void HandlePageMessage(WPARAM tag, std::string_view text) {
  if (!webvane::IsPageRequestTag(tag)) return;
  const std::optional<webvane::PageMessage> message = webvane::ParsePageMessage(text);
  if (!message || message->type != webvane::kOpenThroughDesktop) return;
  webvane::OpenWithDesktop(QString::fromStdString(message->param));
}

}  // namespace

PopupWindow::PopupWindow(QWebEngineProfile* profile)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  resize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_view = new QWebEngineView(this);
  m_view->setContextMenuPolicy(Qt::NoContextMenu);
  m_page = new WebPage(profile, m_view);
  m_view->setPage(m_page);
  layout->addWidget(m_view);
  connect(m_page, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
  connect(m_page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);

  // Closing ends the window (the host's table forgets a deleted widget).
  setAttribute(Qt::WA_DeleteOnClose);
  m_hwnd = webvane::Host().AddWindow(this, HandlePageMessage);
  m_page->SetHostWnd(m_hwnd);
  webvane::BrowserEngine::Instance().TrackBrowserWindow(this);
}

void PopupWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  // Restored from the taskbar: the page takes the keyboard at once.
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized)) {
    activateWindow();
    m_view->setFocus();
  }
}

}  // namespace client
