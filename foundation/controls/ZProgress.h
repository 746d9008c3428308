#pragma once

// A plain progress bar: a background control and, floating over it, a bar
// (green at first) whose width shows value / maximum of the control's width.
// The maximum is 10000 unless set otherwise.

#include "dui/core/CHorizontalLayoutUI.h"

// The bar's right edge for a value: left + width × value ÷ maximum, in
// unsigned arithmetic, the value clamped to the maximum; left for a maximum
// of 0.
int ZProgressBarRight(int left, int width, unsigned value, unsigned maximum);

class ZProgress : public CHorizontalLayoutUI {
 public:
  static constexpr unsigned kDefaultMaximum = 10000;

  ZProgress();

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;

  // Nothing when the value is unchanged; else stores it (clamped to the
  // maximum) and moves the bar's right edge.
  void SetValue(unsigned value);
  unsigned GetValue() const { return m_uValue; }
  // A maximum of 0 is refused (it would divide by zero).
  void SetMaximum(unsigned maximum);
  unsigned GetMaximum() const { return m_uMaximum; }

  CControlUI* GetBar() const { return m_pBar; }
  CControlUI* GetBackground() const { return m_pBackground; }

  void SetPos(RECT rc, bool needInvalidate = true) override;

 private:
  CControlUI* m_pBackground;
  CControlUI* m_pBar;
  unsigned m_uMaximum = kDefaultMaximum;
  unsigned m_uValue = 0;
};
