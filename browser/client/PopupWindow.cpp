#include "browser/client/PopupWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cstring>
#include <string>

#include "browser/client/DocumentOpener.h"
#include "browser/client/WebPage.h"
#include "browser/engine/BrowserEngine.h"
#include "foundation/json/Json.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"

namespace client {

namespace {

constexpr WPARAM kPageRequestTags[] = {1981, 1982};

// The popup's answer to a page message: type 14 opens its text.
void HandlePageMessage(const COPYDATASTRUCT& data) {
  if (!data.lpData || data.cbData == 0) return;
  const char* bytes = static_cast<const char*>(data.lpData);
  const std::string text(bytes, strnlen(bytes, data.cbData));
  Json::Value message;
  if (!JsonParse(text, message)) return;
  if (JsonInt(message, "MessageType") != PopupWindow::kOpenMessageType) return;
  webvane::OpenWithDesktop(QString::fromStdString(JsonString(message, "MessageParam")));
}

// Holds no pointer to the window: the window layer may deliver the last
// messages after the widget is gone.
LRESULT PopupMessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    for (WPARAM tag : kPageRequestTags) {
      if (wParam == tag && lParam) HandlePageMessage(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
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

  m_hwnd = RegisterWindow(this, PopupMessageHandler);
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

void PopupWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) DestroyWindow(m_hwnd);
}

}  // namespace client
