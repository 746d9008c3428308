#pragma once

// A control that shows one text with a font by index, colours and DrawText
// style bits (default: vertically centred single line). Without a fixed
// height it asks for its font's height plus 4.

#include "dui/core/CControlUI.h"

class CLabelUI : public CControlUI {
 public:
  CLabelUI();

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;

  void SetTextStyle(UINT style);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(DWORD color);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD color);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  void SetTextPadding(RECT padding);
  RECT GetTextPadding() const { return m_rcTextPadding; }

  SIZE EstimateSize(SIZE available) override;
  void SetAttribute(const char16_t* name, const char16_t* value) override;
  void PaintText(HDC hDC) override;

 protected:
  // The colour text is drawn in for the control's state.
  virtual DWORD CurrentTextColor() const;
  // Draws `text` in the text rectangle with the label's font and style.
  void DrawLabelText(HDC hDC, const CString& text, DWORD color);

  DWORD m_dwTextColor = 0;
  DWORD m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  UINT m_uTextStyle;
  RECT m_rcTextPadding;
};
