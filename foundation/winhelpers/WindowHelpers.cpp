#include "foundation/winhelpers/WindowHelpers.h"

#include "platform/window/DockWindows.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowPlacement.h"
#include "platform/window/WindowProperty.h"

void FindWindowWithProperty(const CString& propertyName, std::vector<HWND>& windows) {
  EnumWindows([&](HWND hwnd) {
    if (GetProp(hwnd, propertyName) != 0) windows.push_back(hwnd);
    return true;
  });
}

namespace {

void SendIfMatching(HWND hwnd, const WindowMessageRecord& record) {
  if (hwnd == record.skip || GetWindowProcessId(hwnd) != record.processId) return;
  SendMessage(hwnd, record.message, record.wParam, record.lParam);
}

}  // namespace

BOOL SendMessageToProcessWindows(HWND hwnd, LPARAM lParam) {
  const auto* record = reinterpret_cast<const WindowMessageRecord*>(lParam);
  if (record == nullptr) return TRUE;
  // The children are listed before the message: a WM_CLOSE may take the
  // window, and its children with it, away.
  std::vector<HWND> children;
  EnumChildWindows(hwnd, [&](HWND child) {
    children.push_back(child);
    return true;
  });
  SendIfMatching(hwnd, *record);
  for (HWND child : children) {
    if (IsWindow(child)) SendIfMatching(child, *record);
  }
  return TRUE;
}

void ShowTaskbar(int mode) {
  // The desktop's dock windows stand for the task bar; there is no separate
  // start button, and panels keep their own stacking and hiding settings.
  SetDockWindowsVisible(mode != 1);
}
