/*
 * Declares a button that adds a selected flag and a group name to CButtonUI, with a second set of
 * images and colours for its selected look. The group and both selected colours are stored as
 * given, the two selected images pass through the base class's SetImage, and both paint steps and
 * the text colour are overridden next to them.
 */
#pragma once

// A button with a selected state. Options of one group are exclusive;
// changing the state sends "selectchanged".

#include "dui/controls/CButtonUI.h"

class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;
  bool Activate() override;

  const CString& GetGroup() const { return m_sGroupName; }
  void SetGroup(const CString& group) { m_sGroupName = group; }
  bool IsSelected() const { return m_bSelected; }
  virtual void Selected(bool selected);

  void SetSelectedImage(const CString& image) { SetImage(m_sSelectedImage, image); }
  void SetSelectedHotImage(const CString& image) { SetImage(m_sSelectedHotImage, image); }
  void SetSelectedTextColor(DWORD color) { m_dwSelectedTextColor = color; }
  void SetSelectedBkColor(DWORD color) { m_dwSelectedBkColor = color; }

  void SetAttribute(const char16_t* name, const char16_t* value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  DWORD CurrentTextColor() const override;

 private:
  void UnselectOthersOfGroup();

  // A new option starts unselected.
  bool m_bSelected = false;
  CString m_sGroupName;
  CString m_sSelectedImage;
  CString m_sSelectedHotImage;
  DWORD m_dwSelectedTextColor = 0;
  DWORD m_dwSelectedBkColor = 0;
};
