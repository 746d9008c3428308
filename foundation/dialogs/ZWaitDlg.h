#pragma once

// The wait window: a loading animation and a text, up until the task it
// waits for has ended. It takes no input and cannot be moved or closed by
// the user - nor by the window manager or a WM_CLOSE to every window of the
// process: a close before the task has ended is refused. A 1 ms window-less
// timer polls the task in the modal loop.

#include "foundation/dialogs/ZBaseDialog.h"
#include "foundation/task/ZWaitableObj.h"
#include "foundation/timer/ZTimer.h"

class ZWaitDlg : public ZBaseDialog, public ITimer {
 public:
  explicit ZWaitDlg(const CString& text);
  ~ZWaitDlg() override;

  // Returns (0) once `waited` reports that it is done; a null task counts as
  // done. `waited` must live until then.
  UINT Show(HWND parent, ZWaitableObj* waited);

  void OnTimer(UINT timerId, DWORD time) override;
  void InitWindow() override {}

 protected:
  const char16_t* GetWindowClassName() const override { return u"ZMessageBoxDlg"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  CControlUI* CreateRootControl() override;
  void InitWindowSize() override;

 private:
  CString m_sText;
  ZWaitableObj* m_pWaited = nullptr;
  bool m_taskEnded = false;  // seen by the timer; closes are refused until then
  ZTimer m_timer;
};
