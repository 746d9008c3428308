#include "dui/controls/CScrollBarUI.h"

#include <algorithm>

#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"

namespace dui {

RECT ScrollThumbRect(const RECT& track, int range, int page, int position, bool horizontal, int minThumb) {
  int length = horizontal ? RectWidth(track) : RectHeight(track);
  range = std::max(0, range);
  page = std::max(1, page);
  int thumb = range == 0 ? length : std::max(minThumb, static_cast<int>(1LL * length * page / (range + page)));
  thumb = std::min(thumb, length);
  int travel = length - thumb;
  int offset = range == 0 ? 0 : static_cast<int>(1LL * travel * std::clamp(position, 0, range) / range);
  if (horizontal) return RECT{track.left + offset, track.top, track.left + offset + thumb, track.bottom};
  return RECT{track.left, track.top + offset, track.right, track.top + offset + thumb};
}

}  // namespace dui

CScrollBarUI::CScrollBarUI() {
  SetFixedWidth(8);
  m_dwBackColor = 0x00000000;
}

const char16_t* CScrollBarUI::GetClass() const { return u"ScrollBarUI"; }

void* CScrollBarUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"ScrollBar")) return this;
  return CControlUI::GetInterface(name);
}

void CScrollBarUI::SetHorizontal(bool horizontal) {
  m_bHorizontal = horizontal;
  if (horizontal) {
    m_cxyFixed = SIZE{0, 8};
  } else {
    m_cxyFixed = SIZE{8, 0};
  }
  NeedParentUpdate();
}

void CScrollBarUI::SetScrollRange(int range) {
  m_nRange = std::max(0, range);
  m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nRange);
  Invalidate();
}

void CScrollBarUI::SetScrollPos(int position) {
  int clamped = std::clamp(position, 0, m_nRange);
  if (clamped == m_nScrollPos) return;
  m_nScrollPos = clamped;
  Invalidate();
  if (m_pManager != nullptr) m_pManager->SendNotify(this, u"scroll", m_nScrollPos);
}

void CScrollBarUI::SetPageSize(int page) {
  m_nPage = std::max(1, page);
  Invalidate();
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  RECT thumb = dui::ScrollThumbRect(m_rcItem, m_nRange, m_nPage, m_nScrollPos, m_bHorizontal);
  int along = m_bHorizontal ? event.ptMouse.x : event.ptMouse.y;
  int thumbStart = m_bHorizontal ? thumb.left : thumb.top;
  int trackStart = m_bHorizontal ? m_rcItem.left : m_rcItem.top;
  int travel = (m_bHorizontal ? GetWidth() - RectWidth(thumb) : GetHeight() - RectHeight(thumb));
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled()) return;
      if (PtInRect(thumb, event.ptMouse)) {
        m_bDragging = true;
        m_nDragOffset = along - thumbStart;
      } else {
        SetScrollPos(m_nScrollPos + (along < thumbStart ? -m_nPage : m_nPage));
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bDragging && travel > 0) {
        SetScrollPos(static_cast<int>(1LL * (along - m_nDragOffset - trackStart) * m_nRange / travel));
      }
      return;
    case UIEVENT_BUTTONUP:
      m_bDragging = false;
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CScrollBarUI::PaintStatusImage(HDC hDC) {
  if (m_nRange <= 0) return;
  CRenderEngine::DrawColor(hDC, dui::ScrollThumbRect(m_rcItem, m_nRange, m_nPage, m_nScrollPos, m_bHorizontal),
                           m_dwThumbColor);
}
