#pragma once

// A label that can be pressed: it tracks hot and pushed states, draws the
// image and text colour of its state, and sends "click" when the mouse is
// released over it (or Space/Enter while it has the focus).

#include "dui/controls/CLabelUI.h"

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;
  bool Activate() override;
  void SetEnabled(bool enable = true) override;
  void DoEvent(TEventUI& event) override;

  void SetNormalImage(const CString& image) { SetImage(m_sNormalImage, image); }
  const CString& GetNormalImage() const { return m_sNormalImage; }
  void SetHotImage(const CString& image) { SetImage(m_sHotImage, image); }
  const CString& GetHotImage() const { return m_sHotImage; }
  void SetPushedImage(const CString& image) { SetImage(m_sPushedImage, image); }
  const CString& GetPushedImage() const { return m_sPushedImage; }
  void SetFocusedImage(const CString& image) { SetImage(m_sFocusedImage, image); }
  void SetDisabledImage(const CString& image) { SetImage(m_sDisabledImage, image); }
  void SetHotTextColor(DWORD color) { m_dwHotTextColor = color; }
  DWORD GetHotTextColor() const { return m_dwHotTextColor; }
  void SetPushedTextColor(DWORD color) { m_dwPushedTextColor = color; }
  void SetFocusedTextColor(DWORD color) { m_dwFocusedTextColor = color; }
  void SetHotBkColor(DWORD color) { m_dwHotBkColor = color; }

  UINT GetButtonState() const { return m_uButtonState; }

  void SetAttribute(const char16_t* name, const char16_t* value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  DWORD CurrentTextColor() const override;
  void SetImage(CString& slot, const CString& image);
  // Draws the first image of the list that is set and readable.
  bool DrawFirstImage(HDC hDC, std::initializer_list<const CString*> images);

  UINT m_uButtonState = 0;
  CString m_sNormalImage;
  CString m_sHotImage;
  CString m_sPushedImage;
  CString m_sFocusedImage;
  CString m_sDisabledImage;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
  DWORD m_dwFocusedTextColor = 0;
  DWORD m_dwHotBkColor = 0;
};
