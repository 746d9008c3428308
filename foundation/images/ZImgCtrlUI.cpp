/*
 * Shows one picture in a container: SetImage loads it and asks for a layout update, and DoPaint
 * draws the container first, then the picture in the rectangle FitImageRect computes.
 */
#include "foundation/images/ZImgCtrlUI.h"

#include <QPainter>

#include "foundation/images/ZControlUI.h"

// Shrinks by width, then by height, keeping the aspect ratio: in a 200x100 rectangle a 400x100
// picture becomes 200x50, placed 25 pixels down; a non-positive picture size gives an empty
// rectangle.
RECT FitImageRect(const RECT& rc, SIZE picture) {
  int W = RectWidth(rc);
  int H = RectHeight(rc);
  int w = picture.cx;
  int h = picture.cy;
  if (w <= 0 || h <= 0) return RECT{rc.left, rc.top, rc.left, rc.top};
  int drawnW = w;
  int drawnH = h;
  if (W < drawnW) {
    drawnW = W;
    // The 64-bit product keeps W * h from overflowing int.
    drawnH = static_cast<int>(static_cast<long long>(W) * h / w);
  }
  if (H < drawnH) {
    drawnW = static_cast<int>(static_cast<long long>(H) * w / h);
    drawnH = H;
  }
  int x = rc.left + (W - drawnW) / 2;
  int y = rc.top + (H - drawnH) / 2;
  return RECT{x, y, x + drawnW, y + drawnH};
}

void ZImgCtrlUI::SetImage(const CString& path, int displayMode) {
  m_image = LoadPictureFile(path);
  m_nDisplayMode = displayMode;
  NeedUpdate();
}

void ZImgCtrlUI::SetPos(RECT rc, bool needInvalidate) { CContainerUI::SetPos(rc, needInvalidate); }

void ZImgCtrlUI::SetScrollPos(SIZE) {
  // Fitted pictures never scroll.
}

void ZImgCtrlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  CContainerUI::DoPaint(hDC, rcPaint);
  if (m_image.isNull()) return;
  RECT target = FitImageRect(m_rcItem, SIZE{m_image.width(), m_image.height()});
  hDC->save();
  hDC->setRenderHint(QPainter::SmoothPixmapTransform, true);
  hDC->drawImage(QRect(target.left, target.top, RectWidth(target), RectHeight(target)), m_image);
  hDC->restore();
}
