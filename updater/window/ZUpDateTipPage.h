#pragma once

// Page 1 of the update window: an update is offered; "立即更新" starts it,
// "下次再说" (hidden for a forced update) closes.

#include "dui/core/CContainerUI.h"

class ZUpDateTipPage : public CContainerUI {
 public:
  ZUpDateTipPage();
  ~ZUpDateTipPage() override;
};
