#pragma once

// Drawing primitives of the toolkit: colours (0xAARRGGBB), borders, skin
// pictures by attribute string, and text by DrawText style bits. GUI thread.

#include <QColor>
#include <QImage>

#include <vector>

#include "dui/core/UIDefs.h"
#include "dui/render/FontTable.h"

namespace dui {

// One band of a control's background: a gradient from `from` at its top to
// `to` at its bottom (a plain colour when both are the same).
struct GradientBand {
  RECT rect;
  DWORD from;
  DWORD to;
};

// A control's background from its first, second and third colours: the
// first alone fills `rc`; with a second, a gradient runs from the first at
// the top to the second at the bottom; with a third too, the upper half runs
// from the first to the second and the lower half from the second to the
// third. Nothing without a first colour.
std::vector<GradientBand> BackgroundBands(const RECT& rc, DWORD first, DWORD second, DWORD third);

}  // namespace dui

class CRenderEngine {
 public:
  static QColor Color(DWORD argb);

  // A colour with alpha 0 paints nothing.
  static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
  // A gradient from `from` at the top of `rc` to `to` at its bottom.
  static void DrawGradient(HDC hDC, const RECT& rc, DWORD from, DWORD to);
  // A frame of `size` pixels inside `rc`; with round corners when given.
  static void DrawRect(HDC hDC, const RECT& rc, int size, DWORD color, SIZE round = SIZE{});

  // Draws the picture an attribute string describes into `rcItem` (or its
  // dest part), clipped to `rcPaint`. False when the string names no
  // readable picture.
  static bool DrawImageString(HDC hDC, const RECT& rcItem, const RECT& rcPaint, const CString& attribute);

  // Draws `source` of `image` into `dest` with nine-slice `corner` margins.
  static void DrawImage(HDC hDC, const QImage& image, const RECT& dest, const RECT& source, const RECT& corner,
                        int fade = 255, bool hole = false);

  // Draws text the way DrawText would with `style`. A colour of 0 means the
  // given default colour.
  static void DrawText(HDC hDC, const QFont& font, const RECT& rc, const CString& text, DWORD color, UINT style,
                       DWORD defaultColor = 0xFF000000);

  // The size the text needs: one line, or wrapped to `width` with
  // DT_WORDBREAK.
  static SIZE MeasureText(const QFont& font, const CString& text, UINT style, int width);
};
