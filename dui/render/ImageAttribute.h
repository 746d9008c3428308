#pragma once

// Image attribute strings, as controls carry them: either a plain file name
// or "file='x.png' source='l,t,r,b' corner='l,t,r,b' dest='l,t,r,b'
// fade='0..255' hole='true|false'". Parsing and the nine-slice geometry are
// free functions on plain data.

#include <optional>
#include <vector>

#include "platform/text/CString.h"
#include "platform/types.h"

namespace dui {

struct ImageAttribute {
  CString file;
  std::optional<RECT> source;  // part of the picture; whole picture when absent
  RECT corner;                 // nine-slice margins inside the source
  std::optional<RECT> dest;    // relative to the control; whole control when absent
  int fade = 255;
  bool hole = false;  // leave the middle of a nine-slice unpainted
};

// Nothing for an empty text or one without a file.
std::optional<ImageAttribute> ParseImageAttribute(const CString& text);

// "l,t,r,b" with optional blanks; missing numbers read as 0.
RECT ParseRectText(const CString& text);

// One piece of a nine-slice drawing: this part of the picture goes there.
struct ImagePiece {
  RECT source;
  RECT dest;
};

// The pieces that draw `source` into `dest` with `corner` margins kept at
// their size and the middle stretched. Without corners (all 0) it is one
// piece. Margins wider than the destination shrink to fit; empty pieces are
// left out; with `hole` the middle is left out.
std::vector<ImagePiece> NineSlice(const RECT& dest, const RECT& source, const RECT& corner, bool hole = false);

}  // namespace dui
