#pragma once

// One page of the browser (the main page or a popup's): it publishes the
// page bridge on its own web channel, sends the messages of its own pages to
// its host window as WM_COPYDATA, opens popups as top-level windows and keeps
// the page's console quiet. GUI thread.

#include <QWebEnginePage>

#include "browser/bridge/OwnPages.h"
#include "platform/types.h"

class QWebEngineProfile;

namespace client {

class WebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  WebPage(QWebEngineProfile* profile, QObject* parent);

  // The window that gets this page's messages; null drops them.
  void SetHostWnd(HWND host) { m_host = host; }
  HWND GetHostWnd() const { return m_host; }

 protected:
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;

 private:
  void OnPageMessage(int type, const QString& text, const QString& source);

  HWND m_host = nullptr;
  webvane::OwnPageCheck m_ownPages;
};

}  // namespace client
