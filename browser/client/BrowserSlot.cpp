#include "browser/client/BrowserSlot.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

namespace client {

namespace {

QVBoxLayout* FillingLayout(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

BrowserSlot::BrowserSlot(QWidget* host, const std::function<QWebEnginePage*(QWebEngineView* view)>& makePage)
    : QWidget(host), m_frame(new QWidget), m_view(new QWebEngineView(m_frame)) {
  FillingLayout(m_frame)->addWidget(m_view);
  m_view->setPage(makePage(m_view));
  // The page makes its drawing widget when it first runs: running nothing
  // makes it now, so that the frame's window is made for GPU drawing from
  // the start (a window made otherwise would be remade, and the embedding
  // would lose it).
  m_view->page()->runJavaScript(QString());
  // The frame's size is the embedding's to give, also when the frame is
  // shown again after a hide (a frame never resized takes its size hint).
  m_frame->setAttribute(Qt::WA_Resized);
  m_frame->winId();
  m_container = QWidget::createWindowContainer(m_frame->windowHandle(), this);
  m_container->setFocusPolicy(Qt::StrongFocus);
  m_container->hide();  // until the slot has room (resizeEvent)
  m_container->installEventFilter(this);
  m_frame->windowHandle()->installEventFilter(this);
  // The frame shows with the embedding, once that has its place: shown
  // before, its window would be mapped at the origin of whatever window
  // holds it until then.
  if (host != nullptr) host->window()->installEventFilter(this);
}

BrowserSlot::~BrowserSlot() {
  // The embedding would delete the frame's window under the frame.
  delete m_frame.data();
}

void BrowserSlot::FocusView() {
  if (!m_view) return;
  m_keyboardWanted = true;
  m_container->setFocus();
  m_view->setFocus();
  PassKeyboardOn();
}

void BrowserSlot::PassKeyboardOn() {
  // The keys go to the window that has the input focus: the view's own,
  // while the host window is the active one.
  if (!m_keyboardWanted || !m_frame || !isVisible() || !window()->isActiveWindow()) return;
  if (QWindow* frameWindow = m_frame->windowHandle()) frameWindow->requestActivate();
}

bool BrowserSlot::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::WindowActivate) PassKeyboardOn();
  // A click into the page gives it the keyboard, as a click into any other
  // part of the host window does.
  if (m_frame && watched == m_frame->windowHandle() && event->type() == QEvent::MouseButtonPress) FocusView();
  // Keys the host window's embedding gets (its window has the input focus)
  // are the page's.
  if (watched == m_container && m_frame && m_frame->windowHandle()) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
      QCoreApplication::sendEvent(m_frame->windowHandle(), event);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void BrowserSlot::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  PassKeyboardOn();
}

void BrowserSlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ShowViewIfItHasRoom();
}

void BrowserSlot::ShowViewIfItHasRoom() {
  if (!m_container) return;
  // The slot places the embedding itself (a layout leaves a hidden widget
  // where it was). The embedding hides the view's window by hiding the
  // frame, whose size then no longer follows the window's, and showing the
  // frame again gives the window the frame's size: the frame is kept at the
  // slot's size too.
  m_container->setGeometry(rect());
  if (m_frame) m_frame->resize(size());
  const bool room = width() > 1 && height() > 1;
  if (room == !m_container->isHidden()) return;
  m_container->setVisible(room);
  if (room) PassKeyboardOn();
}

}  // namespace client
