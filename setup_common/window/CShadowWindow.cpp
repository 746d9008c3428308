/*
 * Keeps a translucent, click-through shadow window stacked below each attached parent on X11. A
 * global map from parent handle to CShadowWindow lets the static ParentWndProc route the parent's
 * widget events, which ParentWatcher turns into window messages, to the right shadow. Attach needs
 * an earlier successful RegisterShadowClass; it creates the ShadowSurface, installs the watcher
 * and syncs visibility. m_flags holds kEnabled, kParentVisible and kShown, and moves follow the
 * parent only while kShown is set. Redraw either stretches the skin image or computes a shadow
 * from the parent's outline, then places the surface `size` pixels out from the parent, shifted by
 * the offsets.
 */
#include "setup_common/window/CShadowWindow.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <map>

#include "platform/window/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/WindowPlacement.h"
#include "platform/x11/X11Window.h"

namespace Velnix {

namespace {

// Built on first use. A parent maps to one shadow, but one shadow may be the value of several
// entries, so SetImage, SetPosition and ShowShadow scan the whole map.
std::map<HWND, CShadowWindow*>& ShadowMap() {
  static std::map<HWND, CShadowWindow*> map;
  return map;
}

// Set only by a successful RegisterShadowClass and never cleared; Attach does nothing until it is
// true.
bool g_layeringResolved = false;
HINSTANCE g_instance = nullptr;

// Width goes in the low 16 bits and height in the high 16 bits, as WM_SIZE's lParam carries them:
// 560 × 400 gives 0x01900230. Larger values are cut to 16 bits.
LPARAM PackSize(int width, int height) {
  return static_cast<LPARAM>((static_cast<unsigned>(height) & 0xFFFF) << 16 | (static_cast<unsigned>(width) & 0xFFFF));
}
int LowWord(LPARAM value) { return static_cast<int>(value & 0xFFFF); }
int HighWord(LPARAM value) { return static_cast<int>((value >> 16) & 0xFFFF); }

// The translucent window that shows the shadow bitmap; it takes no input and
// never the focus.
class ShadowSurface : public QWidget {
 public:
  ShadowSurface()
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  void SetBitmap(const QImage& bitmap) {
    m_bitmap = bitmap;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Source mode writes the bitmap's alpha as is instead of blending it over what the surface
    // held before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_bitmap);
  }

 private:
  QImage m_bitmap;
};

// Turns the parent widget's events into the window messages the shadow
// follows.
class ParentWatcher : public QObject {
 public:
  explicit ParentWatcher(HWND parent) : m_parent(parent) {}

 protected:
  // Only top-level widgets are translated; returning false lets the parent still handle every
  // event itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow()) return false;
    switch (event->type()) {
      case QEvent::Move: CShadowWindow::ParentWndProc(m_parent, WM_MOVE, 0, 0); break;
      case QEvent::Resize:
        CShadowWindow::ParentWndProc(m_parent, WM_SIZE, SizeKind(widget), PackSize(widget->width(), widget->height()));
        break;
      // A state change sends WM_SIZE with its kind, so minimising or maximising hides the shadow
      // even without a resize.
      case QEvent::WindowStateChange:
        CShadowWindow::ParentWndProc(m_parent, WM_SIZE, SizeKind(widget), PackSize(widget->width(), widget->height()));
        break;
      case QEvent::Paint: CShadowWindow::ParentWndProc(m_parent, WM_PAINT, 0, 0); break;
      case QEvent::Show: CShadowWindow::ParentWndProc(m_parent, WM_SHOWWINDOW, 1, 0); break;
      case QEvent::Hide: CShadowWindow::ParentWndProc(m_parent, WM_SHOWWINDOW, 0, 0); break;
      default: break;
    }
    return false;
  }

 private:
  static WPARAM SizeKind(QWidget* widget) {
    if (widget->isMinimized()) return SIZE_MINIMIZED;
    if (widget->isMaximized()) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
  }

  HWND m_parent;
};

}  // namespace

CShadowWindow::CShadowWindow() = default;

// Erases every map entry that points at this shadow, so ParentWndProc can no longer reach it.
// Resetting the watcher also drops its event filter and the destroyed connection, whose context
// object it is.
CShadowWindow::~CShadowWindow() {
  for (auto it = ShadowMap().begin(); it != ShadowMap().end();) {
    it = it->second == this ? ShadowMap().erase(it) : std::next(it);
  }
  m_watcher.reset();
  DestroyShadowWindow();
}

// Succeeds only while a compositing manager runs; a failed call leaves an earlier success in
// place.
bool CShadowWindow::RegisterShadowClass(HINSTANCE instance) {
  if (!x11::IsCompositingManagerRunning()) return false;
  g_layeringResolved = true;
  g_instance = instance;
  return true;
}

bool CShadowWindow::IsLayeringResolved() { return g_layeringResolved; }

CShadowWindow* CShadowWindow::Of(HWND parent) {
  auto it = ShadowMap().find(parent);
  return it == ShadowMap().end() ? nullptr : it->second;
}

// Erases by key only; the shadow object and its surface stay.
void CShadowWindow::Detach(HWND parent) { ShadowMap().erase(parent); }

// Re-attaching replaces the previous surface. The map entry is set before SyncVisibility because
// ShowShadow stacks below every parent mapped to this shadow. m_flags is reset to kEnabled alone.
void CShadowWindow::Attach(HWND parent) {
  if (!g_layeringResolved) return;
  QWidget* parentWidget = WidgetFromHwnd(parent);
  if (parentWidget == nullptr) return;
  ShadowMap()[parent] = this;
  DestroyShadowWindow();
  m_shadow = new ShadowSurface;
  // A placeholder size until Redraw sets the real geometry.
  m_shadow->resize(1, 1);
  m_flags = kEnabled;
  SyncVisibility(parent);
  // Any earlier watcher is deleted here, which removes its filter from the old parent.
  m_watcher = std::make_unique<ParentWatcher>(parent);
  parentWidget->installEventFilter(m_watcher.get());
  // The parent's widget going away is its WM_DESTROY and WM_NCDESTROY.
  QObject::connect(parentWidget, &QObject::destroyed, m_watcher.get(), [parent] {
    CShadowWindow::ParentWndProc(parent, WM_DESTROY, 0, 0);
    CShadowWindow::ParentWndProc(parent, WM_NCDESTROY, 0, 0);
  });
}

void CShadowWindow::SetImage(const QImage& image, int size) {
  m_image = image.isNull() ? nullptr : std::make_unique<QImage>(image);
  m_params.size = size;
  if (IsShown()) {
    for (const auto& [parent, shadow] : ShadowMap()) {
      if (shadow == this) Redraw(parent);
    }
  }
}

void CShadowWindow::SetPosition(int xOffset, int yOffset) {
  m_params.xOffset = xOffset;
  m_params.yOffset = yOffset;
  if (IsShown()) {
    for (const auto& [parent, shadow] : ShadowMap()) {
      if (shadow == this) Redraw(parent);
    }
  }
}

// Clears every bit but kEnabled, then rebuilds them: kParentVisible for a visible parent, and
// kShown when it is also neither iconic nor zoomed. A visible maximised parent ends with kEnabled
// | kParentVisible and a hidden surface.
void CShadowWindow::SyncVisibility(HWND parent) {
  m_flags &= kEnabled;
  if ((m_flags & kEnabled) != 0 && ::IsWindowVisible(parent)) {
    m_flags |= kParentVisible;
    if (!::IsIconic(parent) && !::IsZoomed(parent)) m_flags |= kShown;
  }
  if (IsShown()) {
    ShowShadow();
    Redraw(parent);
  } else {
    HideShadow();
  }
}

void CShadowWindow::ParentWndProc(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  CShadowWindow* shadow = Of(parent);
  if (shadow == nullptr) return;
  switch (message) {
    case WM_DESTROY: shadow->DestroyShadowWindow(); break;
    case WM_MOVE: shadow->OnMove(parent); break;
    case WM_SIZE: shadow->OnSize(parent, wParam, lParam); break;
    // Only a redraw deferred by OnSize or OnShowWindow runs on a paint.
    case WM_PAINT:
      if (shadow->m_redrawPending) {
        shadow->Redraw(parent);
        shadow->m_redrawPending = false;
      }
      break;
    case WM_SHOWWINDOW: shadow->OnShowWindow(parent, wParam != 0); break;
    case WM_NCDESTROY: Detach(parent); break;
    case WM_EXITSIZEMOVE:
      if (shadow->IsShown()) shadow->Redraw(parent);
      break;
    case WM_DWMCOMPOSITIONCHANGED: shadow->SyncVisibility(parent); break;
    default: break;
  }
}

// Same placement as Redraw, without resizing: a parent at (100, 50) with size 27 and offsets 0
// puts the surface at (73, 23).
void CShadowWindow::OnMove(HWND parent) {
  if (!IsShown() || m_shadow == nullptr) return;
  RECT rc{};
  ::GetWindowRect(parent, &rc);
  m_shadow->move(rc.left + m_params.xOffset - m_params.size, rc.top + m_params.yOffset - m_params.size);
}

// m_lastParentSize is updated on every call, even when disabled or minimised, so the next
// comparison uses the latest size.
void CShadowWindow::OnSize(HWND parent, WPARAM kind, LPARAM size) {
  if ((m_flags & kEnabled) != 0) {
    if (kind == SIZE_MAXIMIZED || kind == SIZE_MINIMIZED) {
      HideShadow();
      m_flags &= ~kShown;
    } else if (::IsWindowVisible(parent)) {
      m_flags |= kParentVisible;
      if (IsShown()) {
        // Growing waits for the parent's next paint; shrinking shows at once.
        if (LowWord(size) > LowWord(m_lastParentSize) || HighWord(size) > HighWord(m_lastParentSize)) {
          m_redrawPending = true;
        } else {
          Redraw(parent);
        }
      } else {
        // Redraw runs before ShowShadow so the surface appears with its new bitmap and geometry;
        // the stacking Redraw skips while hidden is done by ShowShadow.
        m_flags |= kShown;
        Redraw(parent);
        ShowShadow();
        m_redrawPending = true;
      }
    }
  }
  m_lastParentSize = size;
}

void CShadowWindow::OnShowWindow(HWND parent, bool showing) {
  if ((m_flags & kEnabled) == 0) return;
  if (showing) {
    m_redrawPending = true;
    SyncVisibility(parent);
  } else {
    HideShadow();
    // kEnabled stays, so the next show can bring the shadow back.
    m_flags &= ~(kShown | kParentVisible);
  }
}

// Starts from full rows of the parent's size. A masked parent replaces each row with the bounding
// span of its mask on that row, or an empty span. The pixels are copied into the bitmap row by
// row, which relies on ComputeShadow filling width × height values.
QImage CShadowWindow::ComputedShadowBitmap(HWND parent, int width, int height) const {
  RECT rc{};
  ::GetWindowRect(parent, &rc);
  const int parentWidth = rc.right - rc.left;
  const int parentHeight = rc.bottom - rc.top;
  std::vector<ShadowSpan> rows = RectangleRows(parentWidth, parentHeight);
  if (QWidget* widget = WidgetFromHwnd(parent); widget != nullptr && !widget->mask().isEmpty()) {
    const QRegion outline = widget->mask();
    for (int y = 0; y < parentHeight; ++y) {
      const QRect line = outline.intersected(QRect(0, y, parentWidth, 1)).boundingRect();
      // right() is inclusive, so the +1 makes the end exclusive: a mask row covering x 3 to 10
      // gives {3, 11}.
      rows[y] = line.isEmpty() ? ShadowSpan{} : ShadowSpan{line.left(), line.right() + 1};
    }
  }
  std::vector<std::uint32_t> pixels;
  ComputeShadow(m_params, parentWidth, parentHeight, rows, pixels);
  QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                reinterpret_cast<std::uint32_t*>(bitmap.scanLine(y)));
  }
  return bitmap;
}

// The area is the parent's rectangle plus `size` on each side: 560 × 400 with size 27 gives 614 ×
// 454. Nothing happens without a surface or a window rect.
void CShadowWindow::Redraw(HWND parent) {
  if (m_shadow == nullptr) return;
  RECT rc{};
  if (!::GetWindowRect(parent, &rc)) return;
  const int width = rc.right - rc.left + 2 * m_params.size;
  const int height = rc.bottom - rc.top + 2 * m_params.size;
  if (width <= 0 || height <= 0) return;
  QImage bitmap;
  // The transparent fill comes first, then the image is stretched with smoothing over the whole
  // area.
  if (m_image != nullptr) {
    bitmap = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QRect(0, 0, width, height), *m_image);
  } else {
    bitmap = ComputedShadowBitmap(parent, width, height);
  }
  m_bitmap = bitmap;
  m_shadow->setGeometry(rc.left + m_params.xOffset - m_params.size, rc.top + m_params.yOffset - m_params.size, width,
                        height);
  static_cast<ShadowSurface*>(m_shadow)->SetBitmap(m_bitmap);
  // A hidden surface is not restacked here; ShowShadow does that when it shows it.
  if (m_shadow->isVisible()) {
    x11::StackBelow(static_cast<std::uint32_t>(m_shadow->winId()), NativeWindowId(parent, false));
  }
}

void CShadowWindow::ShowShadow() {
  if (m_shadow == nullptr) return;
  m_shadow->show();
  // Layer the shadow under its parent, never over it.
  for (const auto& [parent, shadow] : ShadowMap()) {
    if (shadow == this) x11::StackBelow(static_cast<std::uint32_t>(m_shadow->winId()), NativeWindowId(parent, false));
  }
}

void CShadowWindow::HideShadow() {
  if (m_shadow != nullptr) m_shadow->hide();
}

// Clearing the pointer makes later calls, and Redraw's check, see no surface.
void CShadowWindow::DestroyShadowWindow() {
  delete m_shadow;
  m_shadow = nullptr;
}

}  // namespace Velnix
