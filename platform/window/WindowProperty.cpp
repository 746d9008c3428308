#include "platform/window/WindowProperty.h"

#include <QWidget>

#include "platform/text/TextCodec.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/WindowTable.h"
#include "platform/x11/X11Window.h"

namespace {

std::string PropertyName(const CString& name) { return text::Utf8FromUtf16(name.Str()); }

}  // namespace

bool SetProp(HWND hwnd, const CString& name, std::intptr_t value) {
  x11::WindowId id = NativeWindowId(hwnd, true);
  return id != 0 && x11::SetWindowProperty(id, PropertyName(name), static_cast<std::int32_t>(value));
}

std::intptr_t GetProp(HWND hwnd, const CString& name) {
  x11::WindowId id = NativeWindowId(hwnd, false);
  if (id == 0) return 0;
  return x11::GetWindowProperty(id, PropertyName(name)).value_or(0);
}

bool RemoveProp(HWND hwnd, const CString& name) {
  x11::WindowId id = NativeWindowId(hwnd, false);
  return id != 0 && x11::RemoveWindowProperty(id, PropertyName(name));
}
