/*
 * Deliveries nest through a thread-local chain. Each constructor pushes itself and the destructor
 * restores the outer one, so FirstOfferTo records receivers in the innermost delivery only.
 */
#include "dui/window/MessageDelivery.h"

#include <algorithm>

namespace {
thread_local MessageDelivery* t_current = nullptr;
}  // namespace

MessageDelivery::MessageDelivery() : m_outer(t_current) { t_current = this; }

MessageDelivery::~MessageDelivery() { t_current = m_outer; }

bool MessageDelivery::FirstOfferTo(const void* receiver) {
  MessageDelivery* delivery = t_current;
  if (delivery == nullptr) return true;
  if (std::find(delivery->m_offered.begin(), delivery->m_offered.end(), receiver) != delivery->m_offered.end()) {
    return false;
  }
  delivery->m_offered.push_back(receiver);
  return true;
}
