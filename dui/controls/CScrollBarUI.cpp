/*
 * Maps a scroll range, page and position to a thumb rectangle and back from mouse drags.
 * ScrollThumbRect is shared by painting and event handling, SetScrollPos clamps to [0, range] and
 * sends "scroll" only on a real change, and PaintParts draws the track and thumb from per-state
 * images, falling back to the thumb colour.
 */
#include "dui/controls/CScrollBarUI.h"

#include <algorithm>

#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"

namespace dui {

RECT ScrollThumbRect(const RECT& track, int range, int page, int position, bool horizontal, int minThumb) {
  int length = horizontal ? RectWidth(track) : RectHeight(track);
  range = std::max(0, range);
  page = std::max(1, page);
  // The thumb's share of the track is page / (range + page). Example: a 200-pixel track, range 100
  // and page 10 give 200*10/110 = 18 pixels (above the 16 minimum) and 182 pixels of travel, and
  // position 50 puts it 182*50/100 = 91 pixels in; range 0 fills the track.
  int thumb = range == 0 ? length : std::max(minThumb, static_cast<int>(1LL * length * page / (range + page)));
  // A track shorter than minThumb caps the thumb at the track's length, leaving no travel.
  thumb = std::min(thumb, length);
  int travel = length - thumb;
  int offset = range == 0 ? 0 : static_cast<int>(1LL * travel * std::clamp(position, 0, range) / range);
  if (horizontal) return RECT{track.left + offset, track.top, track.left + offset + thumb, track.bottom};
  return RECT{track.left, track.top + offset, track.right, track.top + offset + thumb};
}

ScrollPartState ScrollPartStateOf(bool pressed, bool hovered) {
  if (pressed) return ScrollPartState::Pushed;
  return hovered ? ScrollPartState::Hot : ScrollPartState::Normal;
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
  // Shrinking the range pulls the position back without sending "scroll".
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
        // A click on the track moves one page toward the click.
        SetScrollPos(m_nScrollPos + (along < thumbStart ? -m_nPage : m_nPage));
      }
      return;
    case UIEVENT_MOUSEMOVE:
      if (m_bDragging && travel > 0) {
        // Maps the thumb's new start, relative to the track, from pixels of travel to range units;
        // with 182 pixels of travel and range 100, a start 91 pixels in gives position 50.
        SetScrollPos(static_cast<int>(1LL * (along - m_nDragOffset - trackStart) * m_nRange / travel));
      }
      return;
    case UIEVENT_BUTTONUP:
      m_bDragging = false;
      Invalidate();
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      m_bHot = event.Type == UIEVENT_MOUSEENTER;
      Invalidate();
      return;
    default: CControlUI::DoEvent(event);
  }
}

void CScrollBarUI::PaintStatusImage(HDC hDC) {
  RECT thumb = dui::ScrollThumbRect(m_rcItem, m_nRange, m_nPage, m_nScrollPos, m_bHorizontal);
  const dui::ScrollPartState state = dui::ScrollPartStateOf(m_bDragging, m_bHot);
  // With no range the thumb is not drawn at all.
  if (m_nRange <= 0) thumb = RECT{};
  PaintParts(hDC, m_rcItem, state, thumb, state);
}

void CScrollBarUI::PaintParts(HDC hDC, const RECT& track, dui::ScrollPartState trackState, const RECT& thumb,
                              dui::ScrollPartState thumbState) const {
  const CString& trackImage = GetBkImage(trackState);
  if (!trackImage.IsEmpty()) CRenderEngine::DrawImageString(hDC, track, track, trackImage);
  if (IsRectEmpty(thumb)) return;
  const CString& thumbImage = GetThumbImage(thumbState);
  // The thumb colour is used when there is no image or it cannot be drawn.
  if (thumbImage.IsEmpty() || !CRenderEngine::DrawImageString(hDC, thumb, thumb, thumbImage)) {
    CRenderEngine::DrawColor(hDC, thumb, m_dwThumbColor);
  }
}
