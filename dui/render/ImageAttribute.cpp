/*
 * Parses image attribute strings and computes nine-slice geometry. ParseImageAttribute either
 * takes the whole trimmed text as a file name, or splits it into name='value' pairs with
 * SplitPairs and reads rectangle values through ParseRectText. NineSlice then cuts the source and
 * the destination at the corner margins into up to nine matching pieces.
 */
#include "dui/render/ImageAttribute.h"

#include <algorithm>

namespace dui {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Splits "a='x' b='y'" into pairs; a value runs to its closing quote.
std::vector<std::pair<CString, CString>> SplitPairs(const std::u16string& text) {
  std::vector<std::pair<CString, CString>> pairs;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t nameStart = i;
    while (i < text.size() && text[i] != u'=' && !IsBlank(text[i])) ++i;
    std::u16string name = text.substr(nameStart, i - nameStart);
    while (i < text.size() && IsBlank(text[i])) ++i;
    // A name that is not followed by '=' ends parsing, so that name and everything after it are
    // dropped.
    if (i >= text.size() || text[i] != u'=') break;
    ++i;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    char16_t quote = text[i];
    std::u16string value;
    if (quote == u'\'' || quote == u'"') {
      size_t end = text.find(quote, i + 1);
      // An unclosed quote makes the value run to the end of the text.
      if (end == std::u16string::npos) end = text.size();
      value = text.substr(i + 1, end - i - 1);
      // Steps past the closing quote. With an unclosed quote, i passes the size and the loop ends.
      i = end + 1;
    } else {
      // An unquoted value runs up to the next blank.
      size_t start = i;
      while (i < text.size() && !IsBlank(text[i])) ++i;
      value = text.substr(start, i - start);
    }
    // Pairs with an empty name, as in "='x'", are dropped. Duplicate names are all kept.
    if (!name.empty()) pairs.emplace_back(CString(name), CString(value));
  }
  return pairs;
}

}  // namespace

RECT ParseRectText(const CString& text) {
  int values[4] = {0, 0, 0, 0};
  int index = 0;
  const std::u16string& s = text.Str();
  size_t i = 0;
  while (index < 4 && i < s.size()) {
    while (i < s.size() && (IsBlank(s[i]) || s[i] == u',')) ++i;
    bool negative = false;
    if (i < s.size() && s[i] == u'-') {
      negative = true;
      ++i;
    }
    long value = 0;
    bool digits = false;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
      // The cap at 1 << 24 keeps long runs of digits from overflowing the value.
      value = std::min(value * 10 + (s[i] - u'0'), 1L << 24);
      ++i;
      digits = true;
    }
    // A field without digits reads as 0: "1,x,3,4" gives 1, 0, 3, 4. A lone "-" also gives 0.
    if (!digits) {
      // Skip anything that is not a number up to the next separator.
      while (i < s.size() && s[i] != u',') ++i;
    }
    values[index++] = static_cast<int>(negative ? -value : value);
  }
  return RECT{values[0], values[1], values[2], values[3]};
}

std::optional<ImageAttribute> ParseImageAttribute(const CString& text) {
  if (text.IsEmpty()) return std::nullopt;
  ImageAttribute attribute;
  if (text.Find(u'=') < 0) {
    attribute.file = text;
    attribute.file.Trim();
  } else {
    // Pairs are applied in order, so when a name repeats the last one wins. Unknown names are
    // ignored.
    for (auto& [name, value] : SplitPairs(text.Str())) {
      if (name.CompareNoCase(u"file") == 0 || name.CompareNoCase(u"res") == 0) {
        attribute.file = value;
      } else if (name.CompareNoCase(u"source") == 0) {
        attribute.source = ParseRectText(value);
      } else if (name.CompareNoCase(u"corner") == 0) {
        attribute.corner = ParseRectText(value);
      } else if (name.CompareNoCase(u"dest") == 0) {
        attribute.dest = ParseRectText(value);
      } else if (name.CompareNoCase(u"fade") == 0) {
        // Only the first number counts, kept within 0..255.
        attribute.fade = std::clamp(ParseRectText(value).left, 0, 255);
      } else if (name.CompareNoCase(u"hole") == 0) {
        attribute.hole = value.CompareNoCase(u"true") == 0;
      }
    }
  }
  // A pair list without file or res yields nothing.
  if (attribute.file.IsEmpty()) return std::nullopt;
  return attribute;
}

std::vector<ImagePiece> NineSlice(const RECT& dest, const RECT& source, const RECT& corner, bool hole) {
  std::vector<ImagePiece> pieces;
  int dw = RectWidth(dest);
  int dh = RectHeight(dest);
  if (dw <= 0 || dh <= 0 || RectWidth(source) <= 0 || RectHeight(source) <= 0) return pieces;
  // All-zero corners need no slicing: the whole source stretches onto the destination.
  if (corner.left == 0 && corner.top == 0 && corner.right == 0 && corner.bottom == 0) {
    pieces.push_back({source, dest});
    return pieces;
  }
  // Margins keep their size unless the destination is too small for them.
  auto fit = [](int a, int b, int room) -> std::pair<int, int> {
    // When a + b is 0, the margins come back as they are, which avoids dividing by zero. Otherwise
    // they shrink in proportion: margins 10 and 30 in a room of 20 give 20 * 10 / 40 = 5 and 15.
    if (a + b <= room || a + b == 0) return {a, b};
    int first = room * a / (a + b);
    return {first, room - first};
  };
  auto [left, right] = fit(corner.left, corner.right, dw);
  auto [top, bottom] = fit(corner.top, corner.bottom, dh);
  // Source cuts use the unshrunk corners. When the destination margins shrink, the corner art is
  // scaled down rather than cropped.
  const int sx[4] = {source.left, source.left + corner.left, source.right - corner.right, source.right};
  const int sy[4] = {source.top, source.top + corner.top, source.bottom - corner.bottom, source.bottom};
  const int dx[4] = {dest.left, dest.left + left, dest.right - right, dest.right};
  const int dy[4] = {dest.top, dest.top + top, dest.bottom - bottom, dest.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (hole && row == 1 && column == 1) continue;
      RECT s{sx[column], sy[row], sx[column + 1], sy[row + 1]};
      RECT d{dx[column], dy[row], dx[column + 1], dy[row + 1]};
      // Pieces of zero size are skipped, such as the middle column when the margins exactly fill
      // the width.
      if (RectWidth(s) <= 0 || RectHeight(s) <= 0 || RectWidth(d) <= 0 || RectHeight(d) <= 0) continue;
      pieces.push_back({s, d});
    }
  }
  return pieces;
}

}  // namespace dui
