#pragma once

// The uninstaller's first page: "really uninstall?" with yes and no.

#include "dui/core/CContainerUI.h"

namespace uninstaller {

class ZPage1 : public CContainerUI {
 public:
  explicit ZPage1(const CString& brandName);
};

}  // namespace uninstaller
