/*
 * Hands only "click" notifications to OnPumpClick, chosen by comparing the type string.
 */
#include "dui/window/CNotifyPump.h"

bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_CLICK)) {
    OnPumpClick(msg);
    return true;
  }
  return false;
}
