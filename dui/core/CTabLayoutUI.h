#pragma once

// A container that shows one of its children at a time.

#include "dui/core/CContainerUI.h"

class CTabLayoutUI : public CContainerUI {
 public:
  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;

  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  void RemoveAll() override;

  int GetCurSel() const { return m_iCurSel; }
  // Shows the child at `index` and hides the others; sends "tabselect".
  bool SelectItem(int index);
  bool SelectItem(CControlUI* control);

  void SetPos(RECT rc, bool needInvalidate = true) override;
  void SetAttribute(const char16_t* name, const char16_t* value) override;

 private:
  int m_iCurSel = -1;
};
