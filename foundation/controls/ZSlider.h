#pragma once

// The client's slider: a toolkit slider that answers the interface name
// "ZSliderInterface"; value changes reach the window as "valuechanged".

#include "dui/controls/CSliderUI.h"

class ZSlider : public CSliderUI {
 public:
  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;
};
