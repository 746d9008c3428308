/*
 * Keeps child controls in one vector whose order is both paint order and search order: later
 * children paint over earlier ones, and top-first searches start from the end. Adding passes the
 * container's manager and parent link down. Removing reaps the child from the manager and deletes
 * it when auto-destroy is on. Each change asks for a relayout. SetPos takes the inner rectangle,
 * gathers each child's input with LayoutItems and places the children with ApplyLayout; subclasses
 * change only the layout function in between.
 */
#include "dui/core/CContainerUI.h"

#include <QPainter>

#include <algorithm>

#include "dui/render/ImageAttribute.h"
#include "dui/window/CPaintManagerUI.h"

// The list is emptied first, so anything reached while reaping or deleting sees no children;
// unlike RemoveAll, no relayout is asked for.
CContainerUI::~CContainerUI() {
  // No relayout while going away: only the children are released.
  std::vector<CControlUI*> items;
  items.swap(m_items);
  for (CControlUI* control : items) {
    if (m_pManager != nullptr) m_pManager->ReapObjects(control);
    if (m_bAutoDestroy) delete control;
  }
}

const char16_t* CContainerUI::GetClass() const { return u"ContainerUI"; }

void* CContainerUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Container")) return this;
  return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// index is the final position: moving A to 2 in [A,B,C] erases it, giving [B,C], then inserts at
// 2, giving [B,C,A].
bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
  int current = GetItemIndex(control);
  if (current < 0 || index < 0 || index >= GetCount()) return false;
  m_items.erase(m_items.begin() + current);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
  // index may equal the count, which appends; a null control or any other index adds nothing and
  // returns false.
  if (control == nullptr || index < 0 || index > GetCount()) return false;
  if (m_pManager != nullptr) {
    // Without a manager the child only learns its parent; init is false, so its DoInit does not
    // run yet.
    m_pManager->InitControls(control, this);
  } else {
    control->SetManager(nullptr, this, false);
  }
  // A child added to a hidden container starts intern-hidden.
  if (!IsVisible()) control->SetInternVisible(false);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  if (index < 0) return false;
  return RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
  CControlUI* control = GetItemAt(index);
  if (control == nullptr) return false;
  // Erased before reaping and deleting, so the list never points at a deleted control.
  m_items.erase(m_items.begin() + index);
  if (m_pManager != nullptr) m_pManager->ReapObjects(control);
  if (m_bAutoDestroy && !doNotDestroy) delete control;
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  items.swap(m_items);
  for (CControlUI* control : items) {
    if (m_pManager != nullptr) m_pManager->ReapObjects(control);
    if (m_bAutoDestroy) delete control;
  }
  NeedUpdate();
}

void CContainerUI::SetInset(RECT inset) {
  m_rcInset = inset;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
  m_iChildPadding = padding;
  NeedUpdate();
}

void CContainerUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  // Children get the combined visibility, so showing a container that is itself intern-hidden
  // still leaves its children hidden.
  for (CControlUI* control : m_items) control->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  for (CControlUI* control : m_items) control->SetInternVisible(IsVisible());
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  for (CControlUI* control : m_items) control->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, void* data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((flags & UIFIND_HITTEST) != 0) {
    if (data == nullptr || !PtInRect(m_rcItem, *static_cast<POINT*>(data))) return nullptr;
    // With mouse-child off, a hit inside goes to the container alone, or to nothing if its own
    // mouse is off.
    if (!m_bMouseChildEnabled) return m_bMouseEnabled ? proc(this, data) : nullptr;
  }
  if ((flags & UIFIND_ME_FIRST) != 0) {
    if (CControlUI* found = CControlUI::FindControl(proc, data, flags)) return found;
  }
  if ((flags & UIFIND_TOP_FIRST) != 0) {
    // Reverse order finds the child painted last, which lies on top.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
      if (CControlUI* found = (*it)->FindControl(proc, data, flags)) return found;
    }
  } else {
    for (CControlUI* control : m_items) {
      if (CControlUI* found = control->FindControl(proc, data, flags)) return found;
    }
  }
  // Already tested before the children, so not tested again.
  if ((flags & UIFIND_ME_FIRST) != 0) return nullptr;
  return CControlUI::FindControl(proc, data, flags);
}

CControlUI* CContainerUI::FindSubControl(const CString& name) {
  return m_pManager != nullptr ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

std::vector<dui::LayoutItem> CContainerUI::LayoutItems(SIZE available) const {
  std::vector<dui::LayoutItem> items;
  items.reserve(m_items.size());
  for (CControlUI* control : m_items) {
    dui::LayoutItem item;
    item.visible = control->IsVisible();
    item.isFloat = control->IsFloat();
    item.fixed = SIZE{control->GetFixedWidth(), control->GetFixedHeight()};
    SIZE estimate = control->EstimateSize(available);
    // Recorded only when it differs from the fixed size, which is what the CControlUI default
    // EstimateSize returns.
    if (estimate.cx != item.fixed.cx || estimate.cy != item.fixed.cy) item.estimate = estimate;
    item.padding = control->GetPadding();
    item.minSize = SIZE{control->GetMinWidth(), control->GetMinHeight()};
    item.maxSize = SIZE{control->GetMaxWidth(), control->GetMaxHeight()};
    item.floatXY = control->GetFixedXY();
    items.push_back(item);
  }
  return items;
}

void CContainerUI::ApplyLayout(const std::vector<RECT>& rects, const std::vector<dui::LayoutItem>& items) {
  // Bounded by both lists; hidden children are skipped and keep their last rectangle.
  for (size_t index = 0; index < m_items.size() && index < rects.size(); ++index) {
    if (!m_items[index]->IsVisible()) continue;
    // Against m_rcItem rather than the inner rectangle, so the inset does not shift floating
    // children.
    RECT rc = items[index].isFloat ? dui::FloatRect(m_rcItem, items[index]) : rects[index];
    m_items[index]->SetPos(rc, false);
  }
}

void CContainerUI::SetPos(RECT rc, bool needInvalidate) {
  // The base call stores the new rectangle first, so InnerRect below uses it.
  CControlUI::SetPos(rc, needInvalidate);
  RECT inner = InnerRect();
  auto items = LayoutItems(SIZE{RectWidth(inner), RectHeight(inner)});
  ApplyLayout(dui::LayoutFill(inner, items), items);
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT paint;
  if (!IntersectRect(&paint, rcPaint, m_rcItem)) return;
  CControlUI::DoPaint(hDC, paint);
  hDC->save();
  // Children cannot paint outside the area being repaired; restore lifts the clip afterwards.
  hDC->setClipRect(QRect(paint.left, paint.top, RectWidth(paint), RectHeight(paint)), Qt::IntersectClip);
  for (CControlUI* control : m_items) {
    if (!control->IsVisible()) continue;
    RECT overlap;
    if (!IntersectRect(&overlap, paint, control->GetPos())) continue;
    // Each child is given the whole paint area and trims it to itself.
    control->DoPaint(hDC, paint);
  }
  hDC->restore();
}

void CContainerUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  if (n == u"inset") {
    SetInset(dui::ParseRectText(CString(value)));
  } else if (n == u"childpadding") {
    // Only the first number of the value is used.
    SetChildPadding(dui::ParseRectText(CString(value)).left);
  } else if (n == u"mousechild") {
    SetMouseChildEnabled(ParseBoolText(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}
