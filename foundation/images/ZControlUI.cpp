/*
 * Draws a control's background picture file, either stretched into its rectangle or filling the
 * inscribed ellipse through a scaled image brush. With cache flag 0 the file is read on every
 * paint. Otherwise the first paint renders the picture on white at the control's size and stores
 * it under the path. Later paints draw that stored image, so the ellipse, once rendered, is kept
 * on its white corners.
 */
#include "foundation/images/ZControlUI.h"

#include <QBrush>
#include <QPainter>
#include <QTransform>

#include "dui/render/SkinResources.h"
#include "foundation/images/ZPictureCache.h"
#include "platform/text/TextCodec.h"

QImage LoadPictureFile(const CString& path) {
  if (path.IsEmpty()) return QImage();
  auto bytes = ReadFileBytes(text::Utf8FromCString(NormaliseSeparators(path)));
  if (!bytes) return QImage();
  // Qt detects the format from the data and returns a null image for data it cannot read.
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
}

void ZControlUI::DrawPicture(HDC hDC, const QImage& picture, const RECT& rc) const {
  int width = RectWidth(rc);
  int height = RectHeight(rc);
  if (picture.isNull() || width <= 0 || height <= 0) return;
  hDC->save();
  hDC->setRenderHint(QPainter::Antialiasing, true);
  hDC->setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (m_bEllipseDrawImage) {
    QBrush brush(picture);
    QTransform transform;
    // The brush tiles repeat every width. Shifting by the remainder puts a tile edge at rc.left:
    // for example, left 130 and width 50 give tiles at 30, 80 and 130.
    transform.translate(rc.left % width, rc.top % height);
    transform.scale(static_cast<double>(width) / picture.width(), static_cast<double>(height) / picture.height());
    brush.setTransform(transform);
    hDC->setPen(Qt::NoPen);
    hDC->setBrush(brush);
    hDC->drawEllipse(QRect(rc.left, rc.top, width, height));
  } else {
    hDC->drawImage(QRect(rc.left, rc.top, width, height), picture);
  }
  hDC->restore();
}

bool ZControlUI::DrawFile(HDC hDC, const RECT& rc) const {
  QImage picture = LoadPictureFile(m_sBkImage);
  if (picture.isNull()) return false;
  DrawPicture(hDC, picture, rc);
  return true;
}

void ZControlUI::PaintBkImage(HDC hDC) {
  if (m_sBkImage.IsEmpty()) return;
  if (m_nCacheFlag == 0) {
    DrawFile(hDC, m_rcItem);
    return;
  }
  auto& cache = ZPictureCache::Instance();
  if (const QImage* cached = cache.Find(m_sBkImage)) {
    hDC->save();
    hDC->setRenderHint(QPainter::SmoothPixmapTransform, true);
    hDC->drawImage(QRect(m_rcItem.left, m_rcItem.top, GetWidth(), GetHeight()), *cached);
    hDC->restore();
    return;
  }
  // First rendering: on white at this control's size, kept for later paints
  // (only when the picture loaded and the control has a size).
  QImage picture = LoadPictureFile(m_sBkImage);
  if (picture.isNull()) return;
  // A control without a size still draws, but stores nothing.
  if (GetWidth() > 0 && GetHeight() > 0) {
    QImage rendered(GetWidth(), GetHeight(), QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::white);
    {
      QPainter painter(&rendered);
      DrawPicture(&painter, picture, RECT{0, 0, GetWidth(), GetHeight()});
    }
    cache.Store(m_sBkImage, rendered);
  }
  // The first paint draws from the loaded file rather than from the stored rendering.
  DrawPicture(hDC, picture, m_rcItem);
}
