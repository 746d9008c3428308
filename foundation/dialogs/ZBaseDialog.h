#pragma once

// The common base of the client's windows: a captionless, non-maximisable
// toolkit window whose control tree comes from two builders
// (CreateRootControl, InitWindowSize), run modally by ShowDialogModal. The
// object outlives its window and is destroyed by its owner.
//
// The updater's windows use the same class with DialogVariant::Updater:
// InitWindowSize runs before CreateRootControl, the caption band is 90
// pixels, the hit test is the toolkit's plain one, the default caption bar is
// drawn from the updater's image strips, and the object deletes itself on
// its final message (a window kept as a local object overrides
// OnFinalMessage with an empty one).

#include "dui/window/WindowImplBase.h"

enum class DialogVariant { Client, Updater };

class ZBaseDialog : public WindowImplBase {
 public:
  explicit ZBaseDialog(DialogVariant variant = DialogVariant::Client);
  ~ZBaseDialog() override;

  // Creates the window under `parent` when it has none, centres it, brings it
  // to the front and runs the modal loop; returns the value it closed with.
  UINT ShowDialogModal(HWND parent);

  void OnFinalMessage(HWND hWnd) override;
  void Notify(TNotifyUI& msg) override;

 protected:
  const char16_t* GetWindowClassName() const override { return u"ZBaseDialog"; }
  CString GetSkinFolder() override { return CString(); }
  CString GetSkinFile() override { return CString(); }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Builds and returns the root control of the window.
  virtual CControlUI* CreateRootControl();
  // Sets the initial and minimum size and registers the fonts.
  virtual void InitWindowSize();

  // The default caption bar: a filler, "btnMin" and "btnClose".
  CControlUI* CreateCaptionBar();

  // Creates the window under `parent` with `style`, but out of sight even
  // when the style says visible: it is shown once it has its place.
  // Shown at once, it would be mapped where it was made, in the screen's
  // top left corner, and only then move to its place.
  HWND CreateHidden(HWND parent, DWORD style);

  DialogVariant m_variant;

 private:
  LRESULT OnCreateWindow();
};
