#include "platform/window/UserInputDeferral.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <utility>
#include <vector>

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: return true;
    default: return false;
  }
}

}  // namespace

// Catches input on its way to a native window (where the window system
// delivers it first) and keeps a copy.
class UserInputDeferral::Filter : public QObject {
 public:
  ~Filter() override {
    for (auto& [receiver, event] : m_kept) {
      if (receiver) {
        QCoreApplication::postEvent(receiver, event.release());
      }
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event type first: objects of every kind pass here, some of them while
    // they are being destroyed, and only input needs a look at its receiver.
    if (!IsUserInput(event->type()) || !watched->isWindowType()) return false;
    m_kept.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
    return true;
  }

 private:
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_kept;
};

UserInputDeferral::UserInputDeferral() {
  auto* app = QCoreApplication::instance();
  if (app == nullptr) return;
  m_filter = std::make_unique<Filter>();
  app->installEventFilter(m_filter.get());
}

UserInputDeferral::~UserInputDeferral() {
  if (!m_filter) return;
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(m_filter.get());
  m_filter.reset();  // hands the kept input on
}
