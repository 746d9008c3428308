#pragma once

// The top-level window of a page that a page opened (window.open, a link
// with a target, a middle click): 1280 x 800 at the default place, with
// minimise and close but no maximise button. It is its own host: of its
// page's messages it acts on the request to open a text through the desktop
// (webvane::kOpenThroughDesktop).
// GUI thread.

#include <QWidget>

#include "platform/types.h"

class QWebEngineProfile;
class QWebEngineView;

namespace client {

class WebPage;

class PopupWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 800;

  explicit PopupWindow(QWebEngineProfile* profile);

  WebPage* Page() const { return m_page; }
  HWND Hwnd() const { return m_hwnd; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QWebEngineView* m_view = nullptr;
  WebPage* m_page = nullptr;
  HWND m_hwnd = nullptr;
};

}  // namespace client
