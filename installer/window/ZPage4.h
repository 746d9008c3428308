#pragma once

// The installer's finish page: logo, brand name and the finish button, whose
// click the main window handles.

#include "dui/core/CContainerUI.h"

namespace installer {

class ZPage4 : public CContainerUI {
 public:
  ZPage4();
};

}  // namespace installer
