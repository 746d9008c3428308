#pragma once

// The host's end of the page bridge, published on a page's web channel: the
// page script calls post() for every PostMessage of the main frame or of a
// sub-frame relayed through it. GUI thread.

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

namespace client {

class PageBridge : public QObject {
  Q_OBJECT

 public:
  // `source` is empty for the main frame, else the address of the sub-frame
  // that sent the message.
  using Receiver = std::function<void(int type, const QString& text, const QString& source)>;

  explicit PageBridge(Receiver receiver, QObject* parent = nullptr);

  // Called by the page: a message whose values are not an int32 and a
  // string is dropped here too (a page script may call this directly).
  Q_INVOKABLE void post(const QJsonValue& type, const QJsonValue& text, const QJsonValue& source);

 private:
  Receiver m_receiver;
};

}  // namespace client
