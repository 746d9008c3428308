#pragma once

// Routes notifications to per-type handlers of a window. The system's
// windows dispatch in their own Notify; the pump only gives "click" to
// OnClick, which WindowImplBase overrides.

#include "dui/core/UIDefs.h"

class CNotifyPump {
 public:
  virtual ~CNotifyPump() = default;

 protected:
  // True when a handler took the notification.
  bool NotifyPump(TNotifyUI& msg);
  virtual void OnPumpClick(TNotifyUI& msg) {}
};
