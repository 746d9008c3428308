#pragma once

// Page 2 of the update window: the version description (up to eight lines),
// a progress bar and the percentage while the engine updates.

#include <vector>

#include "dui/core/CContainerUI.h"
#include "platform/text/CString.h"

class ZUpDatingPage : public CContainerUI {
 public:
  static constexpr int kItemLabels = 8;

  ZUpDatingPage();
  ~ZUpDatingPage() override;

  // Sets "CLabelUI_更新项:<i>" to "<i + 1>.<text>"; texts beyond the labels
  // are not shown.
  void ShowUpdateItems(const std::vector<CString>& descriptions);
  // Moves the bar to done / total and shows the percentage; nothing when
  // total is not positive.
  void ShowProgress(WPARAM done, LPARAM total);

 private:
  CContainerUI* CreateDescriptionPanel();
  CContainerUI* CreateProgressRow();
  CContainerUI* CreateTextRow();
};

// The fill width for done / total of a 520-pixel bar (single precision,
// truncated, at most 515), and the percentage text ("%.f%%").
int UpdateProgressFillWidth(WPARAM done, LPARAM total);
CString UpdateProgressText(WPARAM done, LPARAM total);
