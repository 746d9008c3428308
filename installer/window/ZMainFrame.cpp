/*
 * Drives the installer's wizard. The constructor binds the close and finish buttons to closing
 * with IDOK and the install button to OnInstallClick, and the window opens on the settings page.
 * OnInstallClick copies the three check options into the engine, starts it with the chosen folder
 * and switches to the progress page. The engine's messages then arrive through OnProgramMessage at
 * OnInstallMessage, which updates the progress, shows a failure and closes, or moves to the finish
 * page. A file-wide pointer lends the window's shadow to the settings page.
 */
#include "installer/window/ZMainFrame.h"

#include "dui/controls/COptionUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "foundation/handoff/TextHandoffTable.h"
#include "installer/engine/InstallMessages.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/window/ZPage1.h"
#include "installer/window/ZPage2.h"
#include "installer/window/ZPage3.h"
#include "installer/window/ZPage4.h"
#include "platform/window/Messages.h"
#include "setup_common/window/SetupMessageBox.h"
#include "setup_common/window/SetupWindowParts.h"

namespace installer {

namespace {

enum Page { kPageSettings = 1, kPageInstalling = 2, kPageFinished = 3 };
constexpr int kInstallingHeight = 460;
constexpr int kFinishedHeight = 350;
// Set by InitShadow and cleared by the destructor, so TheMainShadow returns null while no window
// owns it.
Velnix::CShadowWindow* g_mainShadow = nullptr;

SetupWizardLook InstallerLook() {
  SetupWizardLook look = StandardWizardLook(u"ZMainFrame2", u"CTabLayoutUI_框架页面容器", 10);
  // The install folder's edit takes presses on its frame too.
  look.editsKeepThePress = true;
  return look;
}

bool IsOptionSelected(CControlUI* page, const char16_t* name) {
  auto* option = static_cast<COptionUI*>(static_cast<CContainerUI*>(page)->FindSubControl(name));
  // A missing option counts as not selected, so its engine flag becomes 0.
  return option != nullptr && option->IsSelected();
}

}  // namespace

Velnix::CShadowWindow* TheMainShadow() { return g_mainShadow; }

ZMainFrame::ZMainFrame(ZInstallObj& engine) : SetupWizardFrame(InstallerLook()), m_engine(engine) {
  for (const char16_t* closes : {u"btnClose", u"CButtonUI_完成安装"}) SetClickAction(closes, [this] { Close(IDOK); });
  SetClickAction(u"CButtonUI_立即安装", [this] { OnInstallClick(); });
}

ZMainFrame::~ZMainFrame() {
  // Cleared only while it still points at this window's shadow.
  if (g_mainShadow == &Shadow()) g_mainShadow = nullptr;
}

bool ZMainFrame::OnProgramMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The whole range from WM_INSTALL_PROGRESS to WM_INSTALL_RESERVED is claimed, so those messages
  // are handled here and not passed on.
  const bool fromEngine = uMsg >= WM_INSTALL_PROGRESS && uMsg <= WM_INSTALL_RESERVED;
  if (fromEngine) OnInstallMessage(uMsg, wParam, lParam);
  return fromEngine;
}

void ZMainFrame::AddPages(CTabLayoutUI* tab) {
  AddPage(tab, new ZPage1, u"ZPage1_提示页");
  AddPage(tab, new ZPage2, u"ZPage2_安装设置页");
  AddPage(tab, new ZPage3, u"ZPage3_安装进度页");
  AddPage(tab, new ZPage4, u"ZPage4_安装完成页");
}

// Page 1 is ZPage2, which follows the empty first page that AddPages adds.
void ZMainFrame::InitWindow() { SelectPage(kPageSettings); }

void ZMainFrame::InitShadow() {
  SetupWizardFrame::InitShadow();
  g_mainShadow = &Shadow();
}

void ZMainFrame::OnInstallClick() {
  // The window stays where it is while it installs.
  SetDraggable(false);
  auto* settings = static_cast<ZPage2*>(m_PaintManager.FindControl(u"ZPage2_安装设置页"));
  if (settings == nullptr) return;
  m_engine.createDesktopLink = IsOptionSelected(settings, u"COptionUI_建立桌面快捷方式") ? 1 : 0;
  m_engine.addQuickLaunch = IsOptionSelected(settings, u"COptionUI_添加到快捷启动栏") ? 1 : 0;
  m_engine.autoStart = IsOptionSelected(settings, u"COptionUI_开机自动运行") ? 1 : 0;
  // The window handle goes to the engine, whose messages come back to OnProgramMessage.
  m_engine.Start(settings->GetInstallFolder(), m_hWnd);
  // Without the tab layout the window stays on the settings page, though the engine has already
  // started.
  if (Pages() == nullptr) return;
  HoldHeight(kInstallingHeight);
  SetShadowImage(u"shadow_bk3.png");
  SelectPage(kPageInstalling);
}

void ZMainFrame::OnInstallMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INSTALL_PROGRESS) {
    if (auto* page = static_cast<ZPage3*>(m_PaintManager.FindControl(u"ZPage3_安装进度页"))) {
      page->ShowProgress(wParam, lParam);
    }
  } else if (message == WM_INSTALL_DONE && wParam == kInstallFailed) {
    ShowInstallFailure(static_cast<int>(lParam));
  } else if (message == WM_INSTALL_DONE) {
    HoldHeight(kFinishedHeight);
    SetShadowImage(u"shadow_bk4.png");
    SelectPage(kPageFinished);
    SetDraggable(true);
  }
}

void ZMainFrame::ShowInstallFailure(int textId) {
  m_failed = true;
  CString text;
  // When the id is not in the hand-off table, no box is shown and the window stays open, with
  // m_failed already set.
  if (!TheTextHandoffTable().Take(textId, text)) return;
  SetupMessageBox(text, BrandText(u"%s安装程序"), MB_OK);
  // Nothing was installed: the program ends once the user has read why.
  Close(IDCANCEL);
}

}  // namespace installer
