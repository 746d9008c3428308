#pragma once

// A control whose background picture (a plain file path) is drawn scaled
// into its rectangle, optionally clipped to the inscribed ellipse (round
// photos, the control's ellipse-draw flag) and optionally through the
// process-wide picture cache (cache flag 1).

#include <QImage>

#include "dui/core/CControlUI.h"

// Loads a picture file (Windows separators accepted); null when unreadable.
QImage LoadPictureFile(const CString& path);

class ZControlUI : public CControlUI {
 public:
  ZControlUI() = default;

  void SetCacheFlag(int flag) { m_nCacheFlag = flag; }
  int GetCacheFlag() const { return m_nCacheFlag; }

  void PaintBkImage(HDC hDC) override;

 protected:
  // Draws the picture file into `rc` (ellipse or stretched); false when it
  // cannot be loaded.
  bool DrawFile(HDC hDC, const RECT& rc) const;
  void DrawPicture(HDC hDC, const QImage& picture, const RECT& rc) const;

  int m_nCacheFlag = 0;
};
