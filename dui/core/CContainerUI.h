#pragma once

// A control that holds controls: it owns them (deletes them with itself or
// when they are removed, unless told otherwise), passes its manager down,
// paints them clipped to itself, and finds them by point or name. A plain
// container lets every child fill it (less its inset); the layouts decide
// otherwise.

#include <vector>

#include "dui/core/CControlUI.h"
#include "dui/core/Layout.h"

class CContainerUI : public CControlUI {
 public:
  CContainerUI() = default;
  ~CContainerUI() override;

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;

  CControlUI* GetItemAt(int index) const;
  int GetItemIndex(CControlUI* control) const;
  bool SetItemIndex(CControlUI* control, int index);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  virtual bool Add(CControlUI* control);
  virtual bool AddAt(CControlUI* control, int index);
  virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
  virtual bool RemoveAt(int index, bool doNotDestroy = false);
  virtual void RemoveAll();
  void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }

  RECT GetInset() const { return m_rcInset; }
  void SetInset(RECT inset);
  int GetChildPadding() const { return m_iChildPadding; }
  void SetChildPadding(int padding);
  bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
  void SetMouseChildEnabled(bool enable = true) { m_bMouseChildEnabled = enable; }

  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  CControlUI* FindControl(FINDCONTROLPROC proc, void* data, UINT flags) override;
  CControlUI* FindSubControl(const CString& name);

  void SetPos(RECT rc, bool needInvalidate = true) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void SetAttribute(const char16_t* name, const char16_t* value) override;

  // Scrolling is not offered by the system's windows; a container keeps its
  // scroll position at 0.
  virtual SIZE GetScrollPos() const { return SIZE{}; }
  virtual void SetScrollPos(SIZE pos) {}

 protected:
  // The layout input of every child, in order.
  std::vector<dui::LayoutItem> LayoutItems(SIZE available) const;
  // Places every child at the rectangle computed for it; floating children
  // are placed against the container's own rectangle.
  void ApplyLayout(const std::vector<RECT>& rects, const std::vector<dui::LayoutItem>& items);
  // The rectangle inside the inset, and the layout input for it.
  RECT InnerRect() const { return dui::InsetRect(m_rcItem, m_rcInset); }

  std::vector<CControlUI*> m_items;
  RECT m_rcInset;
  int m_iChildPadding = 0;
  bool m_bAutoDestroy = true;
  bool m_bMouseChildEnabled = true;
};
