#pragma once

// The soft drop shadow of the setup programs' captionless windows: a
// separate translucent, click-through window kept directly below its parent,
// moved and sized with it, showing either a skin image stretched over the
// whole shadow area or, without an image, a shadow computed from the
// parent's outline.
//
// The shadow follows its parent by watching the parent's widget (its move,
// size, paint, show, hide and state events), handled as the parent's window
// messages would be. Translucency needs a compositing manager: without one
// RegisterShadowClass answers false and no shadow is ever shown.
//
// GUI thread only; the parent-to-shadow map is not locked.

#include <memory>

#include <QImage>

#include "platform/types.h"
#include "setup_common/window/ShadowCompute.h"

class QObject;
class QWidget;

namespace Velnix {

class CShadowWindow {
 public:
  CShadowWindow();
  virtual ~CShadowWindow();
  CShadowWindow(const CShadowWindow&) = delete;
  CShadowWindow& operator=(const CShadowWindow&) = delete;

  // Decides once per call whether shadows can be drawn (a compositing
  // manager runs) and remembers the instance; false means no shadow.
  static bool RegisterShadowClass(HINSTANCE instance);
  // Whether a RegisterShadowClass call has found that shadows can be drawn.
  static bool IsLayeringResolved();

  // Creates the shadow window for `parent` and starts following it. Nothing
  // when shadows cannot be drawn.
  void Attach(HWND parent);
  // Replaces the image (a null image goes back to the computed shadow) and
  // sets the size; redraws when shown.
  void SetImage(const QImage& image, int size);
  void SetPosition(int xOffset, int yOffset);
  void SetDarkness(int darkness) { m_params.darkness = darkness; }
  void SetSharpness(int sharpness) { m_params.sharpness = sharpness; }

  // Removes the parent's entry from the map.
  static void Detach(HWND parent);
  // The shadow that follows `parent`; null when there is none.
  static CShadowWindow* Of(HWND parent);

  // The parent's message, as its window procedure would see it.
  static void ParentWndProc(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);

  void SyncVisibility(HWND parent);
  void Redraw(HWND parent);

  // For checks: the shadow's native window widget (null before Attach), its
  // last bitmap, and its state.
  QWidget* ShadowWidget() const { return m_shadow; }
  const QImage& Bitmap() const { return m_bitmap; }
  bool IsShown() const { return (m_flags & kShown) != 0; }
  const ShadowParams& Params() const { return m_params; }

 private:
  static constexpr unsigned kEnabled = 1;
  static constexpr unsigned kShown = 2;
  static constexpr unsigned kParentVisible = 4;

  void OnMove(HWND parent);
  void OnSize(HWND parent, WPARAM kind, LPARAM size);
  void OnShowWindow(HWND parent, bool showing);
  void DestroyShadowWindow();
  void HideShadow();
  void ShowShadow();
  QImage ComputedShadowBitmap(HWND parent, int width, int height) const;

  ShadowParams m_params;
  std::unique_ptr<QImage> m_image;
  QWidget* m_shadow = nullptr;
  std::unique_ptr<QObject> m_watcher;
  QImage m_bitmap;
  unsigned m_flags = 0;
  bool m_redrawPending = false;
  LPARAM m_lastParentSize = 0;
};

}  // namespace Velnix
