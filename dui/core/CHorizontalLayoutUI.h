#pragma once

// A container that lays its children out in a row: fixed sizes as
// given, flexible children sharing the rest (see dui/core/Layout.h).

#include "dui/core/CContainerUI.h"

class CHorizontalLayoutUI : public CContainerUI {
 public:
  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;
  void SetPos(RECT rc, bool needInvalidate = true) override;
};
