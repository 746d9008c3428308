#pragma once

// A scroll bar drawn by the toolkit: a track and a thumb whose length shows
// the visible share of the range. Dragging the thumb or clicking the track
// moves the position and sends "scroll" to the owner's notifiers.

#include "dui/core/CControlUI.h"

namespace dui {

// The thumb within `track` for a range (0 ... range) and a page length;
// never shorter than `minThumb`.
RECT ScrollThumbRect(const RECT& track, int range, int page, int position, bool horizontal, int minThumb = 16);

}  // namespace dui

class CScrollBarUI : public CControlUI {
 public:
  CScrollBarUI();

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal = true);
  int GetScrollRange() const { return m_nRange; }
  void SetScrollRange(int range);
  int GetScrollPos() const { return m_nScrollPos; }
  void SetScrollPos(int position);
  void SetPageSize(int page);
  void SetThumbColor(DWORD color) { m_dwThumbColor = color; Invalidate(); }

  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  bool m_bHorizontal = false;
  int m_nRange = 100;
  int m_nScrollPos = 0;
  int m_nPage = 10;
  DWORD m_dwThumbColor = 0xFFC8C8C8;
  bool m_bDragging = false;
  int m_nDragOffset = 0;
};
