#pragma once

// Page 0 of the update window: no update is needed; "确定" closes.

#include "dui/core/CContainerUI.h"

class ZNotNeedUpdatePage : public CContainerUI {
 public:
  ZNotNeedUpdatePage();
  ~ZNotNeedUpdatePage() override;
};
