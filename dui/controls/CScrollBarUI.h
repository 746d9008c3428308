#pragma once

// A scroll bar drawn by the toolkit: a track and a thumb whose length shows
// the visible share of the range. Dragging the thumb or clicking the track
// moves the position and sends "scroll" to the owner's notifiers. Skin
// images dress the thumb and the track per state (normal, hot, pushed);
// without them both are plain colours. The same dressing serves a native
// text field's bar (see CRichEditUI::GetVerticalScrollBar).

#include "dui/core/CControlUI.h"

namespace dui {

// The thumb within `track` for a range (0 ... range) and a page length;
// never shorter than `minThumb`.
RECT ScrollThumbRect(const RECT& track, int range, int page, int position, bool horizontal, int minThumb = 16);

// How a part of a scroll bar shows: the pushed image while it is pressed,
// the hot image while the mouse is over it, else the normal image.
enum class ScrollPartState { Normal, Hot, Pushed };
ScrollPartState ScrollPartStateOf(bool pressed, bool hovered);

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
  void SetThumbColor(DWORD color) {
    m_dwThumbColor = color;
    Invalidate();
  }

  void SetThumbNormalImage(const CString& image) {
    m_sThumbImages[0] = image;
    Invalidate();
  }
  void SetThumbHotImage(const CString& image) {
    m_sThumbImages[1] = image;
    Invalidate();
  }
  void SetThumbPushedImage(const CString& image) {
    m_sThumbImages[2] = image;
    Invalidate();
  }
  void SetBkNormalImage(const CString& image) {
    m_sBkImages[0] = image;
    Invalidate();
  }
  void SetBkHotImage(const CString& image) {
    m_sBkImages[1] = image;
    Invalidate();
  }
  void SetBkPushedImage(const CString& image) {
    m_sBkImages[2] = image;
    Invalidate();
  }
  const CString& GetThumbImage(dui::ScrollPartState state) const { return m_sThumbImages[static_cast<int>(state)]; }
  const CString& GetBkImage(dui::ScrollPartState state) const { return m_sBkImages[static_cast<int>(state)]; }
  // The arrow buttons at the start (1) and the end (2); shown unless hidden.
  void SetShowButton1(bool show) { m_bShowButton1 = show; }
  void SetShowButton2(bool show) { m_bShowButton2 = show; }
  bool GetShowButton1() const { return m_bShowButton1; }
  bool GetShowButton2() const { return m_bShowButton2; }
  // Draws the track over `track` and the thumb over `thumb` with the skin
  // images of their states (colours when there are none).
  void PaintParts(HDC hDC, const RECT& track, dui::ScrollPartState trackState, const RECT& thumb,
                  dui::ScrollPartState thumbState) const;

  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  bool m_bHorizontal = false;
  int m_nRange = 100;
  int m_nScrollPos = 0;
  int m_nPage = 10;
  DWORD m_dwThumbColor = 0xFFC8C8C8;
  bool m_bDragging = false;
  bool m_bHot = false;
  int m_nDragOffset = 0;
  CString m_sThumbImages[3];
  CString m_sBkImages[3];
  bool m_bShowButton1 = true;
  bool m_bShowButton2 = true;
};
