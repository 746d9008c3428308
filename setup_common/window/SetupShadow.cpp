/*
 * Sets up a window's drop shadow from a named skin image at kSetupShadowSize. Shadow support is
 * registered first when no earlier call found it, and the image and offsets are set before Attach.
 */
#include "setup_common/window/SetupShadow.h"

#include "dui/render/SkinResources.h"
#include "dui/window/CPaintManagerUI.h"

void InitSetupShadow(Velnix::CShadowWindow& shadow, HWND window, const CString& imageName) {
  if (!Velnix::CShadowWindow::IsLayeringResolved()) {
    Velnix::CShadowWindow::RegisterShadowClass(CPaintManagerUI::GetInstance());
  }
  SetSetupShadowImage(shadow, imageName);
  shadow.SetPosition(0, 0);
  shadow.Attach(window);
}

void SetSetupShadowImage(Velnix::CShadowWindow& shadow, const CString& imageName) {
  QImage image = SkinResources::Instance().Image(imageName);
  if (!image.isNull()) shadow.SetImage(image, kSetupShadowSize);
}
