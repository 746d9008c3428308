#pragma once

// The place of a browser view inside its host window.
//
// The view lives in a top-level window of its own, embedded here as a
// native child window. Qt composes a window that holds a GPU-drawn widget
// (as the web view is) through OpenGL, and switching a shown window to that
// composition remakes its native window and redraws all of it through
// OpenGL from then on; with its own window the view leaves the host window
// as it is: drawn by the host's painter, cheap to repaint, never remade.
//
// The slot owns the view's window and ends it before the embedding goes, so
// that whichever of the two is destroyed first the other never holds a
// dangling window. The view's window is mapped only while the slot is shown
// and has room to show something (two pixels each way): a slot one pixel
// high shows nothing, and Qt would put so flat an embedding at its host's
// origin, a line across the host's top. The keys reach the view only
// through its own window's input focus, which the slot moves there when the
// page is given the keyboard, when the host window becomes active again,
// when the view's window is mapped and when the page is clicked; keys that
// still arrive at the host's embedding are passed on. GUI thread.

#include <QPointer>
#include <QWebEngineView>
#include <QWidget>

#include <functional>

class QWebEnginePage;

namespace client {

class BrowserSlot : public QWidget {
  Q_OBJECT

 public:
  // A slot in `host` holding a new view that shows the page `makePage`
  // makes for it (the page's parent is the view).
  BrowserSlot(QWidget* host, const std::function<QWebEnginePage*(QWebEngineView* view)>& makePage);
  ~BrowserSlot() override;

  QWebEngineView* View() const { return m_view; }

  // Gives the view the keyboard: from now on, whenever the host window is
  // active and the slot shown, the input focus goes to the view's window,
  // and there to the view.
  void FocusView();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PassKeyboardOn();
  // Maps the view's window when the slot has room, unmaps it otherwise.
  void ShowViewIfItHasRoom();

  bool m_keyboardWanted = false;  // the page was given the keyboard
  QPointer<QWidget> m_frame;      // the view's own top-level window
  QPointer<QWidget> m_container;  // its embedding in this slot
  QPointer<QWebEngineView> m_view;
};

}  // namespace client
