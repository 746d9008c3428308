#pragma once

// A one-line text field. It paints its text like a label; while it has the
// focus a QLineEdit lies over it for the typing, and every change is copied
// back ("textchanged"); Enter sends "return". Password mode shows the text
// as bullets.

#include <QPointer>

#include "dui/controls/CLabelUI.h"

class QLineEdit;

class CEditUI : public CLabelUI {
 public:
  CEditUI();
  ~CEditUI() override;

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;

  void SetText(const CString& text) override;
  void SetEnabled(bool enable = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetPos(RECT rc, bool needInvalidate = true) override;

  void SetMaxChar(UINT max);
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetPasswordMode(bool password);
  bool IsPasswordMode() const { return m_bPasswordMode; }
  void SetPasswordChar(char16_t ch) { m_cPasswordChar = ch; }
  void SetAutoSelAll(bool selectAll) { m_bAutoSelAll = selectAll; }
  bool IsAutoSelAll() const { return m_bAutoSelAll; }
  void SetNativeEditBkColor(DWORD color) { m_dwEditbkColor = color; }

  void SetNormalImage(const CString& image) {
    m_sNormalImage = image;
    Invalidate();
  }
  void SetHotImage(const CString& image) {
    m_sHotImage = image;
    Invalidate();
  }
  void SetFocusedImage(const CString& image) {
    m_sFocusedImage = image;
    Invalidate();
  }
  void SetDisabledImage(const CString& image) {
    m_sDisabledImage = image;
    Invalidate();
  }

  // True while the typing field is shown.
  bool IsEditing() const { return !m_editor.isNull(); }

  void DoEvent(TEventUI& event) override;
  void SetAttribute(const char16_t* name, const char16_t* value) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintText(HDC hDC) override;

 protected:
  // The text as painted: bullets in password mode.
  CString DisplayText() const;

  bool m_bPasswordMode = false;

 private:
  // `givenBack`: the caret and selection are those the editing stopped with,
  // not the whole text selected.
  void StartEditing(bool givenBack = false);
  void StopEditing();
  void PlaceEditor();

  QPointer<QLineEdit> m_editor;
  // Where the caret and selection were when the editing last stopped.
  int m_iCaretAtStop = -1;
  int m_iSelStartAtStop = -1;
  int m_iSelLengthAtStop = 0;
  UINT m_uMaxChar = 255;
  bool m_bReadOnly = false;
  bool m_bAutoSelAll = false;
  char16_t m_cPasswordChar = u'*';
  DWORD m_dwEditbkColor = 0xFFFFFFFF;
  UINT m_uEditState = 0;
  CString m_sNormalImage;
  CString m_sHotImage;
  CString m_sFocusedImage;
  CString m_sDisabledImage;
};
