/*
 * Routes every client box through an optional process-wide observer, which may answer it instead
 * of showing ZMessageBoxDlg.
 */
#include "client/common/ClientMessageBox.h"

#include "foundation/dialogs/ZMessageBoxDlg.h"

namespace {

MessageBoxObserver& Observer() {
  static MessageBoxObserver observer;
  return observer;
}

}  // namespace

void SetMessageBoxObserver(MessageBoxObserver observer) { Observer() = std::move(observer); }

UINT ShowClientMessage(HWND parent, const CString& title, const CString& text, UINT flags) {
  if (Observer()) {
    // An observer that returns no value lets the real box show.
    if (std::optional<UINT> answer = Observer()(title, text)) return *answer;
  }
  ZMessageBoxDlg box;
  return box.Show(parent, title, text, flags);
}

UINT AfxMessageBox(const CString& text, UINT type) {
  // Any other type bit is dropped.
  UINT flags = (type & MB_ICONINFORMATION) != 0 ? kMsgBoxInformation : 0;
  return ShowClientMessage(nullptr, u"Lumova", text, flags);
}
