#include "browser/bridge/PageBridge.h"

#include "browser/bridge/PageMessage.h"

namespace client {

PageBridge::PageBridge(Receiver receiver, QObject* parent) : QObject(parent), m_receiver(std::move(receiver)) {}

void PageBridge::post(const QJsonValue& type, const QJsonValue& text, const QJsonValue& source) {
  const std::optional<int> messageType = webvane::PageMessageType(type);
  if (!messageType || !text.isString() || !source.isString()) return;
  m_receiver(*messageType, text.toString(), source.toString());
}

}  // namespace client
