#pragma once

// Dresses a native Qt scroll bar (the one of a text field that lies over a
// toolkit control) like a toolkit scroll bar: its width, its track and thumb
// images per state and its hidden arrow buttons come from a CScrollBarUI,
// read each time the bar is laid out or painted. GUI thread.

#include <QProxyStyle>

class CScrollBarUI;
class QScrollBar;

class NativeScrollBarSkin : public QProxyStyle {
 public:
  // `dress` must outlive the style; the style is owned by `bar` once applied.
  explicit NativeScrollBarSkin(const CScrollBarUI* dress);

  // Gives `bar` a new skin dressed by `dress`.
  static void Apply(QScrollBar* bar, const CScrollBarUI* dress);

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;

 private:
  const CScrollBarUI* m_dress;
};
