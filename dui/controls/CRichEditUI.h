#pragma once

// A multi-line text field: a native QTextEdit child that lies over the
// control while the control is visible, with a slim grey scroll bar shown
// when needed. Window style bits: ES_CENTER / ES_RIGHT align the text,
// ES_MULTILINE allows several lines, ES_READONLY forbids editing; WS_VSCROLL
// gives the field a vertical scroll bar of the toolkit's kind (see
// GetVerticalScrollBar), which ES_DISABLENOSCROLL keeps shown when there is
// nothing to scroll.

#include <QPointer>

#include <memory>

#include "dui/controls/CScrollBarUI.h"
#include "dui/core/CContainerUI.h"

class QTextEdit;

class CRichEditUI : public CContainerUI {
 public:
  CRichEditUI();
  ~CRichEditUI() override;

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;

  CString GetText() const override;
  void SetText(const CString& text) override;
  void SetEnabled(bool enable = true) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetPos(RECT rc, bool needInvalidate = true) override;
  void DoInit() override;

  void SetWinStyle(DWORD style);
  DWORD GetWinStyle() const { return m_lTwhStyle; }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  void SetTextColor(DWORD color);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetLimitText(int limit) { m_iLimitText = limit; }

  // The vertical scroll bar WS_VSCROLL gives; null without it. Its width,
  // images and buttons dress the field's bar; dress it before the window is
  // shown, or call ApplyScrollBarDress after.
  CScrollBarUI* GetVerticalScrollBar() const { return m_pVerticalScrollBar.get(); }
  void ApplyScrollBarDress();

  void SetAttribute(const char16_t* name, const char16_t* value) override;

 private:
  void CreateEditor();
  void ApplyToEditor();
  void UpdateEditorVisibility();
  void UpdateScrollBarPolicy();

  QPointer<QTextEdit> m_editor;
  DWORD m_lTwhStyle = ES_MULTILINE;
  bool m_bReadOnly = false;
  int m_iFont = -1;
  DWORD m_dwTextColor = 0;
  int m_iLimitText = 0;
  std::unique_ptr<CScrollBarUI> m_pVerticalScrollBar;
};
