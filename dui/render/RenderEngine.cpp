/*
 * Draws fills, gradients, frames, images and text onto a QPainter for controls. Each call returns
 * early for a null painter or empty input. Calls that change painter state wrap it in save and
 * restore, so the caller's pen, clip and opacity come back afterwards. Image strings go through
 * ParseImageAttribute, SkinResources and NineSlice. Text goes through PreparedText, then either Qt
 * word wrap or ElideEnd and PlaceTextLine for a single line. BackgroundBands splits a background
 * of up to three colours into gradient bands.
 */
#include "dui/render/RenderEngine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>

#include "dui/render/ImageAttribute.h"
#include "dui/render/SkinResources.h"
#include "dui/render/TextLayout.h"

namespace {

// Builds the QRect from width and height because QRect's right and bottom are inclusive.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, RectWidth(r), RectHeight(r)); }

QString ToQString(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

// The text as it is drawn: mnemonic ampersands removed unless DT_NOPREFIX,
// and line breaks flattened for a single line.
std::u16string PreparedText(const CString& text, UINT style) {
  std::u16string s = (style & DT_NOPREFIX) ? text.Str() : dui::StripPrefix(text.Str());
  if (style & DT_SINGLELINE) {
    for (auto& c : s) {
      if (c == u'\r' || c == u'\n') c = u' ';
    }
  }
  return s;
}

// Only one horizontal flag is honoured, centre before right. DT_LEFT is 0, so left is the
// fallback.
int QtHorizontalAlignment(UINT style) {
  if (style & DT_CENTER) return Qt::AlignHCenter;
  if (style & DT_RIGHT) return Qt::AlignRight;
  return Qt::AlignLeft;
}

}  // namespace

namespace dui {

std::vector<GradientBand> BackgroundBands(const RECT& rc, DWORD first, DWORD second, DWORD third) {
  // A first colour of 0 means no background. A 0 second or third colour shortens the chain: one
  // colour gives a flat band, two give one gradient. Three give two halves meeting at the middle
  // colour; a top of 0 and a height of 101 split at 50.
  if (first == 0 || IsRectEmpty(rc)) return {};
  if (second == 0) return {GradientBand{rc, first, first}};
  if (third == 0) return {GradientBand{rc, first, second}};
  int middle = rc.top + RectHeight(rc) / 2;
  return {GradientBand{RECT{rc.left, rc.top, rc.right, middle}, first, second},
          GradientBand{RECT{rc.left, middle, rc.right, rc.bottom}, second, third}};
}

}  // namespace dui

QColor CRenderEngine::Color(DWORD argb) {
  // Colours are 0xAARRGGBB. A top byte of 0 is fully transparent, which is why DrawColor and
  // DrawRect skip such colours.
  return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
  if (hDC == nullptr || (color >> 24) == 0 || IsRectEmpty(rc)) return;
  hDC->fillRect(ToQRect(rc), Color(color));
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD from, DWORD to) {
  // Equal ends become a flat fill, which also goes through DrawColor's transparency check.
  if (from == to) {
    DrawColor(hDC, rc, from);
    return;
  }
  if (hDC == nullptr || IsRectEmpty(rc)) return;
  // The gradient runs vertically from rc's top to its bottom; the x coordinate plays no part.
  QLinearGradient gradient(QPointF(0, rc.top), QPointF(0, rc.bottom));
  gradient.setColorAt(0, Color(from));
  gradient.setColorAt(1, Color(to));
  hDC->fillRect(ToQRect(rc), QBrush(gradient));
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int size, DWORD color, SIZE round) {
  if (hDC == nullptr || size <= 0 || (color >> 24) == 0 || IsRectEmpty(rc)) return;
  hDC->save();
  QPen pen(Color(color));
  pen.setWidth(size);
  pen.setJoinStyle(Qt::MiterJoin);
  hDC->setPen(pen);
  hDC->setBrush(Qt::NoBrush);
  // The pen is centred on the path; inset by half the width keeps it inside.
  QRectF frame = QRectF(ToQRect(rc)).adjusted(size / 2.0, size / 2.0, -size / 2.0, -size / 2.0);
  if (round.cx > 0 || round.cy > 0) {
    hDC->setRenderHint(QPainter::Antialiasing, true);
    // round holds full corner sizes, which are halved to give Qt's radii.
    hDC->drawRoundedRect(frame, round.cx / 2.0, round.cy / 2.0);
  } else {
    hDC->drawRect(frame);
  }
  hDC->restore();
}

bool CRenderEngine::DrawImageString(HDC hDC, const RECT& rcItem, const RECT& rcPaint, const CString& attribute) {
  auto parsed = dui::ParseImageAttribute(attribute);
  if (!parsed || hDC == nullptr) return false;
  QImage image = SkinResources::Instance().Image(parsed->file);
  if (image.isNull()) return false;
  // The source defaults to the whole picture and is cut at the picture's right and bottom edges.
  RECT source = parsed->source.value_or(RECT{0, 0, image.width(), image.height()});
  source.right = std::min<int>(source.right, image.width());
  source.bottom = std::min<int>(source.bottom, image.height());
  RECT dest = rcItem;
  if (parsed->dest) {
    // dest offsets are relative to rcItem, and the result is cut only at rcItem's right and bottom
    // edges.
    dest = RECT{rcItem.left + parsed->dest->left, rcItem.top + parsed->dest->top, rcItem.left + parsed->dest->right,
                rcItem.top + parsed->dest->bottom};
    dest.right = std::min(dest.right, rcItem.right);
    dest.bottom = std::min(dest.bottom, rcItem.bottom);
  }
  RECT visible;
  // Nothing visible in the paint region still returns true. False is reserved for a missing
  // attribute, painter or picture.
  if (!IntersectRect(&visible, dest, rcPaint)) return true;
  hDC->save();
  hDC->setClipRect(ToQRect(rcPaint), Qt::IntersectClip);
  DrawImage(hDC, image, dest, source, parsed->corner, parsed->fade, parsed->hole);
  hDC->restore();
  return true;
}

void CRenderEngine::DrawImage(HDC hDC, const QImage& image, const RECT& dest, const RECT& source, const RECT& corner,
                              int fade, bool hole) {
  if (hDC == nullptr || image.isNull()) return;
  hDC->save();
  // fade multiplies the painter's current opacity, so a fade of 128 under an opacity of 0.5 gives
  // about 0.25.
  hDC->setOpacity(hDC->opacity() * fade / 255.0);
  hDC->setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const auto& piece : dui::NineSlice(dest, source, corner, hole)) {
    hDC->drawImage(ToQRect(piece.dest), image, ToQRect(piece.source));
  }
  hDC->restore();
}

void CRenderEngine::DrawText(HDC hDC, const QFont& font, const RECT& rc, const CString& text, DWORD color, UINT style,
                             DWORD defaultColor) {
  if (hDC == nullptr || text.IsEmpty() || IsRectEmpty(rc)) return;
  std::u16string shown = PreparedText(text, style);
  hDC->save();
  hDC->setFont(font);
  // A colour of 0 selects defaultColor.
  hDC->setPen(Color(color != 0 ? color : defaultColor));
  // DT_NOCLIP lets the text spill outside rc.
  if ((style & DT_NOCLIP) == 0) hDC->setClipRect(ToQRect(rc), Qt::IntersectClip);
  QFontMetrics metrics(font);
  // Wrapped text always starts at the top; the vertical style flags act only on the single-line
  // path below.
  if ((style & DT_WORDBREAK) && (style & DT_SINGLELINE) == 0) {
    hDC->drawText(ToQRect(rc), QtHorizontalAlignment(style) | Qt::AlignTop | Qt::TextWordWrap, ToQString(shown));
  } else {
    auto measure = [&](std::u16string_view s) {
      return metrics.horizontalAdvance(QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())));
    };
    // All three ellipsis styles cut the text at its end to fit rc's width.
    if (style & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
      shown = dui::ElideEnd(shown, RectWidth(rc), measure);
    QString line = ToQString(shown);
    RECT placed = dui::PlaceTextLine(rc, SIZE{metrics.horizontalAdvance(line), metrics.height()}, style);
    // QPainter draws text at a point on its baseline, so the font's ascent is added to the placed
    // top.
    hDC->drawText(QPoint(placed.left, placed.top + metrics.ascent()), line);
  }
  hDC->restore();
}

SIZE CRenderEngine::MeasureText(const QFont& font, const CString& text, UINT style, int width) {
  QFontMetrics metrics(font);
  QString shown = ToQString(PreparedText(text, style));
  if ((style & DT_WORDBREAK) && (style & DT_SINGLELINE) == 0) {
    // A width below 1 becomes 1. The 100000-pixel height leaves the width as the only limit on
    // wrapping.
    QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, shown);
    return SIZE{bounds.width(), bounds.height()};
  }
  // Single-line text is measured without any ellipsis, at its full advance and the font's line
  // height.
  return SIZE{metrics.horizontalAdvance(shown), metrics.height()};
}
