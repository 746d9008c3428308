#pragma once

// The setup programs' progress bar: three plain controls side by side - the
// fill, a point at its end and the remainder of fixed width. The bar starts
// empty: its fill shows only once it is given a width above 0.

#include "foundation/controls/ZBoxes.h"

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

 private:
  CControlUI* m_pFill;
  CControlUI* m_pPoint;
  CControlUI* m_pRemainder;
};
