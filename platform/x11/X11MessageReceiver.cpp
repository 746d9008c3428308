#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QByteArray>

#include <xcb/xcb.h>

#include <memory>

#include "platform/window/CrossProcessMessages.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Window.h"

namespace x11 {
namespace {

// Watches Qt's own X connection for the ClientMessages that carry window
// messages from other processes. Qt delivers them to the window's creator,
// which is Qt's connection, so this is the only place they can be seen.
class MessageFilter : public QAbstractNativeEventFilter {
 public:
  MessageFilter(Atom messageType, std::function<void(WindowId, UINT, WPARAM, LPARAM)> receive)
      : m_messageType(messageType), m_receive(std::move(receive)) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    if (client->type != m_messageType || client->format != 32) return false;
    UINT number = client->data.data32[0];
    // Whatever the sender claims, only the numbers meant to cross processes
    // reach our windows.
    if (IsCrossProcessMessage(number)) {
      m_receive(client->window, number, static_cast<std::int32_t>(client->data.data32[1]),
                static_cast<std::int32_t>(client->data.data32[2]));
    }
    return true;
  }

 private:
  Atom m_messageType;
  std::function<void(WindowId, UINT, WPARAM, LPARAM)> m_receive;
};

std::unique_ptr<MessageFilter>& InstalledFilter() {
  static std::unique_ptr<MessageFilter> filter;
  return filter;
}

}  // namespace

void InstallMessageReceiver(std::function<void(WindowId, UINT, WPARAM, LPARAM)> receive) {
  auto* app = QCoreApplication::instance();
  if (app == nullptr) return;
  Atom type = None;
  {
    X11Connection x;
    type = x.Intern(kWindowMessageAtom);
  }
  if (type == None) return;
  auto& filter = InstalledFilter();
  if (filter) app->removeNativeEventFilter(filter.get());
  filter = std::make_unique<MessageFilter>(type, std::move(receive));
  app->installNativeEventFilter(filter.get());
}

}  // namespace x11
