/*
 * Sets a Qt widget's window icon from the picture bytes of an embedded "ICON" resource, looked up
 * through the same module fallback the skin archive loader uses.
 */
#include "setup_common/window/WindowIcon.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "dui/window/CPaintManagerUI.h"
#include "platform/resource/Resources.h"
#include "platform/window/QtWindow.h"

bool SetWindowIconFromResource(HWND window, int iconId) {
  QWidget* widget = WidgetFromHwnd(window);
  if (widget == nullptr) return false;
  // The toolkit's instance wins when set; otherwise the icon is read from the running executable.
  HINSTANCE module = CPaintManagerUI::GetInstance();
  if (module == nullptr) module = resource::ExecutableModule();
  std::optional<std::string_view> bytes = resource::FindResource(module, "ICON", iconId);
  if (!bytes) return false;
  QPixmap picture;
  // Qt picks the picture format from the bytes themselves, so undecodable data returns false
  // before the icon is touched.
  if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()))) {
    return false;
  }
  widget->setWindowIcon(QIcon(picture));
  return true;
}
