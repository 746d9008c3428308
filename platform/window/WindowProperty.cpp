#include "platform/window/WindowProperty.h"

#include <QEvent>
#include <QWidget>

#include <map>
#include <string>

#include "platform/text/TextCodec.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/WindowTable.h"
#include "platform/x11/X11Window.h"

namespace {

std::string PropertyName(const CString& name) { return text::Utf8FromCString(name); }

// The properties set on one of our top-level windows. Qt makes a window's
// native window again when a view drawn with OpenGL (the browser's) joins
// it after it was shown; the new native window gets them again, so that a
// second start still finds the window.
class KeptProperties : public QObject {
 public:
  static constexpr const char* kObjectName = "lumova-window-properties";

  explicit KeptProperties(QWidget* top) : QObject(top) {
    setObjectName(kObjectName);
    top->installEventFilter(this);
  }

  static KeptProperties* Of(QWidget* top, bool create) {
    for (QObject* child : top->children()) {
      if (child->objectName() == kObjectName) {
        if (auto* kept = dynamic_cast<KeptProperties*>(child)) return kept;
      }
    }
    return create ? new KeptProperties(top) : nullptr;
  }

  std::map<std::string, std::int32_t> values;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WinIdChange) {
      const auto id = static_cast<x11::WindowId>(static_cast<QWidget*>(watched)->internalWinId());
      if (id != 0) {
        for (const auto& [name, value] : values) x11::SetWindowProperty(id, name, value);
      }
    }
    return false;
  }
};

// Our own top-level widget of the handle, null for a foreign window.
QWidget* OwnTopLevel(HWND hwnd) {
  if (WindowTable::IsForeign(hwnd)) return nullptr;
  QWidget* widget = WidgetFromHwnd(hwnd);
  return widget != nullptr ? widget->window() : nullptr;
}

}  // namespace

bool SetProp(HWND hwnd, const CString& name, std::intptr_t value) {
  x11::WindowId id = NativeWindowId(hwnd, true);
  const auto number = static_cast<std::int32_t>(value);
  if (id == 0 || !x11::SetWindowProperty(id, PropertyName(name), number)) return false;
  if (QWidget* top = OwnTopLevel(hwnd)) KeptProperties::Of(top, true)->values[PropertyName(name)] = number;
  return true;
}

std::intptr_t GetProp(HWND hwnd, const CString& name) {
  x11::WindowId id = NativeWindowId(hwnd, false);
  if (id == 0) return 0;
  return x11::GetWindowProperty(id, PropertyName(name)).value_or(0);
}

bool RemoveProp(HWND hwnd, const CString& name) {
  if (QWidget* top = OwnTopLevel(hwnd)) {
    if (KeptProperties* kept = KeptProperties::Of(top, false)) kept->values.erase(PropertyName(name));
  }
  x11::WindowId id = NativeWindowId(hwnd, false);
  return id != 0 && x11::RemoveWindowProperty(id, PropertyName(name));
}
