/*
 * Checks each [type, text, source] write from the page and passes only well-formed ones to the
 * receiver; anything else is dropped without a reply.
 */
#include "browser/bridge/PageBridge.h"

#include <QJsonArray>

#include "browser/bridge/PageMessage.h"

namespace client {

PageBridge::PageBridge(Receiver receiver, QObject* parent) : QObject(parent), m_receiver(std::move(receiver)) {}

void PageBridge::setMessage(const QJsonValue& message) {
  // A value that is not an array reads as an empty array and fails the size check.
  const QJsonArray parts = message.toArray();
  if (parts.size() != 3) return;
  const std::optional<int> type = webvane::PageMessageType(parts.at(0));
  const QJsonValue text = parts.at(1);
  const QJsonValue source = parts.at(2);
  if (!type || !text.isString() || !source.isString()) return;
  m_receiver(*type, text.toString(), source.toString());
}

}  // namespace client
