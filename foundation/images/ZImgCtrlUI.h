#pragma once

// A container that shows one picture fitted into its rectangle: scaled down
// to fit (never enlarged) and centred.

#include <QImage>

#include "dui/core/CContainerUI.h"

// Where a picture of `picture` size is drawn inside `rc` (display mode 0).
RECT FitImageRect(const RECT& rc, SIZE picture);

class ZImgCtrlUI : public CContainerUI {
 public:
  // Loads the file (nothing is drawn when it cannot be read) and keeps the
  // display mode; the client uses mode 0 (fit).
  void SetImage(const CString& path, int displayMode);
  bool HasImage() const { return !m_image.isNull(); }

  void SetPos(RECT rc, bool needInvalidate = true) override;
  void SetScrollPos(SIZE pos) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

 private:
  QImage m_image;
  int m_nDisplayMode = 0;
};
