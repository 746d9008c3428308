#pragma once

// The uninstaller's second page: where the product is installed, and the
// start button.

#include "dui/core/CContainerUI.h"

namespace uninstaller {

class ZPage2 : public CContainerUI, public INotifyUI {
 public:
  ZPage2();
  void Notify(TNotifyUI& msg) override {}
};

}  // namespace uninstaller
