/*
 * Keeps one tray record, created on first use, which the calls change in place.
 */
#include "foundation/winhelpers/TrayIcon.h"

#include <algorithm>
#include <iterator>

TrayIconRecord& TheTrayIconRecord() {
  static TrayIconRecord record;
  return record;
}

void SetTrayTip(const CString& tip) {
  auto& record = TheTrayIconRecord();
  // Clearing first removes any tail left by a longer old tip. The cap keeps tip[127] zero, so a
  // 200-character tip keeps its first 127 characters.
  std::fill(std::begin(record.tip), std::end(record.tip), u'\0');
  int length = std::min(tip.GetLength(), static_cast<int>(std::size(record.tip)) - 1);
  std::copy_n(tip.GetString(), length, record.tip);
}

void DeleteTrayIcon() { TheTrayIconRecord().added = false; }
