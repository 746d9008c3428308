#include "foundation/controls/ZSlider.h"

// A slider whose class name and interface lookup add its own names before the base slider's.
const char16_t* ZSlider::GetClass() const { return u"ZSlider"; }

void* ZSlider::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"ZSliderInterface")) return this;
  return CSliderUI::GetInterface(name);
}
