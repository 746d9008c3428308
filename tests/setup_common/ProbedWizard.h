#pragma once

// A setup program's main window (a SetupWizardFrame) as its tests drive it:
// created as the program creates it, its controls found by name, clicked in
// the middle, and run modally with a probe. GUI thread.

#include <QTimer>
#include <QWidget>

#include <functional>

#include "dui/core/CControlUI.h"
#include "dui/window/CPaintManagerUI.h"
#include "platform/window/QtWindow.h"
#include "setup_common/window/SetupWindowParts.h"
#include "tests/support/GuiTestApp.h"

namespace setup_testing {

template <typename Frame>
class ProbedWizard : public Frame {
 public:
  using Frame::Frame;

  CControlUI* Find(const char16_t* name) { return this->m_PaintManager.FindControl(CString(name)); }
  QWidget* Widget() const { return WidgetFromHwnd(this->m_hWnd); }
  bool Shown(const char16_t* name) {
    CControlUI* control = Find(name);
    return control != nullptr && control->IsVisible();
  }
  // Clicks the middle of a named control.
  void Click(const char16_t* name) {
    RECT rc = Find(name)->GetPos();
    testing_support::ClickAt(Widget(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  // Creates the window titled `title` with the style the programs give it.
  void CreateAsTheProgram(const char16_t* title) {
    this->Create(nullptr, title, kSetupWindowStyle, kSetupWindowExStyle);
  }

  // Opens the window (the test's Open) and runs it modally: `probe` runs
  // once, in the loop, as soon as the window is on the screen, and a
  // deadline closes the window with 99. The timers are this call's own: a
  // later test never meets them.
  template <typename Probed>
  static UINT RunModal(Probed& wizard, std::function<void()> probe, int deadlineMs) {
    wizard.Open();
    QObject scope;
    testing_support::WhenReady(
        &scope, [&wizard] { return testing_support::IsOnScreen(wizard.Widget()); }, std::move(probe));
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&wizard] { wizard.Close(99); });
    deadline.start(deadlineMs);
    return wizard.ShowModal();
  }
};

}  // namespace setup_testing
