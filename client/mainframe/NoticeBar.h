#pragma once

// The bar at the top of the main window's content column with the page
// host's notice: a notice shows on red for six seconds of the window's
// clock, then the bar is white and empty again. UI thread.

#include "platform/text/CString.h"

class CLabelUI;
class ZVerticalBox;

class NoticeBar {
 public:
  // The bar, for the control tree that owns it.
  ZVerticalBox* Create();
  void Hide();
  // Each second of the window's clock, with the notice taken from the page
  // host: a notice that is not empty shows.
  void Tick(const CString& notice);

 private:
  ZVerticalBox* m_bar = nullptr;
  CLabelUI* m_label = nullptr;
  int m_counter = 0;
};
