#pragma once

// The host's end of the page bridge, published on a page's web channel: the
// page script writes every PostMessage of the main frame, or of a sub-frame
// relayed through it, to `message`. GUI thread.
//
// A property write rather than a method call: the channel answers every
// call with a response the page must take in (and the channel's script makes
// a promise for each), while a write travels one way only. A page message
// has no answer; whatever the host has to say comes back through CallJSFunc.

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

namespace client {

class PageBridge : public QObject {
  Q_OBJECT
  Q_PROPERTY(QJsonValue message READ message WRITE setMessage NOTIFY messageChanged)

 public:
  // `source` is empty for the main frame, else the address of the sub-frame
  // that sent the message.
  using Receiver = std::function<void(int type, const QString& text, const QString& source)>;

  explicit PageBridge(Receiver receiver, QObject* parent = nullptr);

  // Reads as nothing: the messages go only one way.
  QJsonValue message() const { return QJsonValue(); }
  // Written by the page as [type, text, source]. Anything but an int32, a
  // string and a string is dropped here too (a page script may write this
  // directly).
  void setMessage(const QJsonValue& message);

 signals:
  // Never sent: the property's value never changes for the page. Declared
  // so that the channel knows as much and does not warn, at every page's
  // start, that the page could not follow the property.
  void messageChanged();

 private:
  Receiver m_receiver;
};

}  // namespace client
