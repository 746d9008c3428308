#pragma once

// A label for running text: it breaks lines at the control's width, and
// without a fixed height it asks for the height its text needs.

#include "dui/controls/CLabelUI.h"

class CTextUI : public CLabelUI {
 public:
  CTextUI();

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;
  SIZE EstimateSize(SIZE available) override;
};
