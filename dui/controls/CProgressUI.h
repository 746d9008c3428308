#pragma once

// A bar that shows a value between a minimum and a maximum: the fore image
// (or colour) covers the part of the control that the value reaches.

#include "dui/controls/CLabelUI.h"

namespace dui {

// The part of `rc` a value covers, from the left (horizontal) or from the
// bottom (vertical); a range of 0 or less covers nothing.
RECT ProgressFillRect(const RECT& rc, int value, int minimum, int maximum, bool horizontal);

}  // namespace dui

class CProgressUI : public CLabelUI {
 public:
  CProgressUI();

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal = true);
  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int minimum);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int maximum);
  int GetValue() const { return m_nValue; }
  virtual void SetValue(int value);
  void SetForeImage(const CString& image);
  void SetForeColor(DWORD color);

  void SetAttribute(const char16_t* name, const char16_t* value) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  bool m_bHorizontal = true;
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nValue = 0;
  CString m_sForeImage;
  DWORD m_dwForeColor = 0;
};
