#pragma once

// One delivery of a message to a window: the window procedure opens a
// MessageDelivery around its HandleMessage, so that the layers it passes the
// message through (the dialog base, the window base) can offer it to the
// paint manager each in turn while the paint manager's filters and its own
// handling still see it once. A message sent from inside a handler is a
// delivery of its own. GUI thread only.

#include <vector>

class MessageDelivery {
 public:
  MessageDelivery();
  ~MessageDelivery();
  MessageDelivery(const MessageDelivery&) = delete;
  MessageDelivery& operator=(const MessageDelivery&) = delete;

  // True the first time `receiver` asks during the innermost delivery, false
  // after that; always true outside any delivery (a direct call).
  static bool FirstOfferTo(const void* receiver);

 private:
  MessageDelivery* m_outer;
  std::vector<const void*> m_offered;
};
