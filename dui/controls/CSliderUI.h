#pragma once

// A progress bar with a thumb that the mouse drags; the value changes while
// dragging and "valuechanged" is sent when the mouse is released (and on
// each wheel step).

#include "dui/controls/CProgressUI.h"

namespace dui {

// The thumb's rectangle for a value, centred across the bar.
RECT SliderThumbRect(const RECT& rc, SIZE thumb, int value, int minimum, int maximum, bool horizontal);
// The value a mouse position selects, within [minimum, maximum].
int SliderValueFromPoint(const RECT& rc, SIZE thumb, POINT pt, int minimum, int maximum, bool horizontal);

}  // namespace dui

class CSliderUI : public CProgressUI {
 public:
  CSliderUI();

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;
  void SetEnabled(bool enable = true) override;

  void SetThumbSize(SIZE size);
  RECT GetThumbRect() const;
  void SetThumbImage(const CString& image) {
    m_sThumbImage = image;
    Invalidate();
  }
  void SetThumbHotImage(const CString& image) {
    m_sThumbHotImage = image;
    Invalidate();
  }
  void SetThumbPushedImage(const CString& image) {
    m_sThumbPushedImage = image;
    Invalidate();
  }
  void SetChangeStep(int step) { m_nStep = step; }
  int GetChangeStep() const { return m_nStep; }

  void DoEvent(TEventUI& event) override;
  void SetAttribute(const char16_t* name, const char16_t* value) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  void NotifyValueChanged();

  SIZE m_szThumb{10, 10};
  UINT m_uButtonState = 0;
  int m_nStep = 1;
  CString m_sThumbImage;
  CString m_sThumbHotImage;
  CString m_sThumbPushedImage;
};
