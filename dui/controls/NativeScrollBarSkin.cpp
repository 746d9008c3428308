/*
 * Restyles a QScrollBar with a proxy style that takes its look from a CScrollBarUI. subControlRect
 * lays out the arrow buttons, groove and thumb with the same ScrollThumbRect the toolkit's own bar
 * uses, and drawComplexControl paints the groove and thumb through the dress's PaintParts, so skin
 * images set on the dress show on the native bar.
 */
#include "dui/controls/NativeScrollBarSkin.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "dui/controls/CScrollBarUI.h"

namespace {

// A thumb never shorter than the middle of its nine-patch corners allows.
constexpr int kMinThumb = 20;

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// The dress is kept as a pointer and read on every metric, layout and paint call.
NativeScrollBarSkin::NativeScrollBarSkin(const CScrollBarUI* dress) : m_dress(dress) {}

void NativeScrollBarSkin::Apply(QScrollBar* bar, const CScrollBarUI* dress) {
  auto* skin = new NativeScrollBarSkin(dress);
  // Parenting the style to the bar makes Qt delete it with the bar, since setStyle does not take
  // ownership.
  skin->setParent(bar);
  bar->setStyle(skin);
  // Without WA_Hover Qt sets no State_MouseOver, so the hot images would never show.
  bar->setAttribute(Qt::WA_Hover);
  bar->updateGeometry();
  bar->update();
}

int NativeScrollBarSkin::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  // A dress with a positive fixed width sets the bar's thickness; otherwise the desktop style
  // decides.
  if (metric == PM_ScrollBarExtent && m_dress->GetFixedWidth() > 0) return m_dress->GetFixedWidth();
  if (metric == PM_ScrollBarSliderMin) return kMinThumb;
  return QProxyStyle::pixelMetric(metric, option, widget);
}

int NativeScrollBarSkin::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                   QStyleHintReturn* returnData) const {
  // No context menu of the desktop's style on the bar.
  if (hint == SH_ScrollBar_ContextMenu) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect NativeScrollBarSkin::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                          const QWidget* widget) const {
  const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || slider == nullptr) return QProxyStyle::subControlRect(control, option, sub, widget);
  const bool horizontal = slider->orientation == Qt::Horizontal;
  const QRect whole = slider->rect;
  const int extent = horizontal ? whole.height() : whole.width();
  const int first = m_dress->GetShowButton1() ? extent : 0;
  const int second = m_dress->GetShowButton2() ? extent : 0;
  // Each shown arrow button is a square as long as the bar is thick, taken off its end of the
  // groove.
  QRect groove = horizontal ? whole.adjusted(first, 0, -second, 0) : whole.adjusted(0, first, 0, -second);
  // Positions are shifted by the minimum so the shared helper sees a 0-based range, with at least
  // 20 pixels of thumb.
  QRect thumb = ToQRect(dui::ScrollThumbRect(ToRect(groove), slider->maximum - slider->minimum, slider->pageStep,
                                             slider->sliderPosition - slider->minimum, horizontal, kMinThumb));
  switch (sub) {
    case SC_ScrollBarSubLine:
      return horizontal ? QRect(whole.left(), whole.top(), first, extent)
                        : QRect(whole.left(), whole.top(), extent, first);
    case SC_ScrollBarAddLine:
      // QRect::right() is left + width - 1, hence the + 1 here and in the page areas.
      return horizontal ? QRect(whole.right() + 1 - second, whole.top(), second, extent)
                        : QRect(whole.left(), whole.bottom() + 1 - second, extent, second);
    case SC_ScrollBarGroove: return groove;
    case SC_ScrollBarSlider: return thumb;
    case SC_ScrollBarSubPage:
      return horizontal ? QRect(groove.left(), groove.top(), thumb.left() - groove.left(), extent)
                        : QRect(groove.left(), groove.top(), extent, thumb.top() - groove.top());
    case SC_ScrollBarAddPage:
      return horizontal ? QRect(thumb.right() + 1, groove.top(), groove.right() - thumb.right(), extent)
                        : QRect(groove.left(), thumb.bottom() + 1, extent, groove.bottom() - thumb.bottom());
    default: return QProxyStyle::subControlRect(control, option, sub, widget);
  }
}

void NativeScrollBarSkin::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                             QPainter* painter, const QWidget* widget) const {
  const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || slider == nullptr) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  const bool pressed = (option->state & State_Sunken) != 0;
  const bool hovered = (option->state & State_MouseOver) != 0;
  const bool onThumb = (option->activeSubControls & SC_ScrollBarSlider) != 0;
  QRect groove = subControlRect(control, option, SC_ScrollBarGroove, widget);
  // With an empty range the thumb rectangle is empty, so PaintParts draws only the groove.
  QRect thumb =
      slider->maximum > slider->minimum ? subControlRect(control, option, SC_ScrollBarSlider, widget) : QRect();
  // The groove takes the bar-wide pressed and hover state; the thumb shows them only while it is
  // the active sub-control.
  m_dress->PaintParts(painter, ToRect(groove), dui::ScrollPartStateOf(pressed, hovered), ToRect(thumb),
                      dui::ScrollPartStateOf(pressed && onThumb, hovered && onThumb));
}
