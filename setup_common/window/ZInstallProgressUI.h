#pragma once

// The setup programs' progress bar: three plain controls side by side - the
// fill, a point at its end and the remainder of fixed width. The bar starts
// empty: its fill shows only once it is given a width above 0.

#include "foundation/controls/ZBoxes.h"

// The fill width for done / total of a bar `barWidth` pixels wide (in double
// precision, truncated, at most `largestFill`), and the truncated percentage
// of the installer's and the uninstaller's texts; total must be positive.
int SetupFillWidth(WPARAM done, LPARAM total, int barWidth, int largestFill);
int SetupPercent(WPARAM done, LPARAM total);

class ZInstallProgressUI : public ZHorizontalBox {
 public:
  // The updater's remainder is 513 wide, the uninstaller's 443.
  static constexpr int kUpdaterRemainderWidth = 513;
  static constexpr int kUninstallerRemainderWidth = 443;
  // The installer's bar has no remainder part.
  static constexpr int kNoRemainder = -1;

  explicit ZInstallProgressUI(int remainderWidth = kUpdaterRemainderWidth);

  CControlUI* GetFill() const { return m_pFill; }
  CControlUI* GetPoint() const { return m_pPoint; }
  // Null for a bar without a remainder.
  CControlUI* GetRemainder() const { return m_pRemainder; }

  // Gives the fill a fixed width; 0 leaves the bar empty.
  void SetFillWidth(int width);
  // Paints the bar with the skin's pictures: "pgbk.png" behind, "pgfog.png"
  // in the fill and the 5 × 5 "point.png" at its end.
  void SetSkinImages();

 private:
  CControlUI* m_pFill;
  CControlUI* m_pPoint;
  CControlUI* m_pRemainder;
};

// A 5-high row holding `bar` named `name`, with the skin's pictures,
// `sideSpace` pixels in from either end (none with 0).
ZHorizontalBox* MakeProgressRow(ZInstallProgressUI* bar, const char16_t* name, int sideSpace);
