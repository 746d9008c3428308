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

constexpr const char16_t* kTabName = u"CTabLayoutUI_框架页面容器";
constexpr int kHeight = 400;
constexpr int kInstallingHeight = 460;
constexpr int kFinishedHeight = 350;
constexpr int kPageSettings = 1;
constexpr int kPageInstalling = 2;
constexpr int kPageFinished = 3;
Velnix::CShadowWindow* g_mainShadow = nullptr;

// The install folder's edit takes presses on its frame too.
SetupWizardLook InstallerLook() {
  return {.windowClass = u"ZMainFrame2",
          .skinResourceId = ZMainFrame::kSkinResourceId,
          .tabName = kTabName,
          .height = kHeight,
          .fonts = {{12}, {14}, {14, false, true}, {16}, {18}, {20}},
          .shadowImage = u"shadow_bk1.png",
          .editsKeepThePress = true};
}

bool IsOptionSelected(CControlUI* page, const char16_t* name) {
  auto* option = static_cast<COptionUI*>(static_cast<CContainerUI*>(page)->FindSubControl(name));
  return option != nullptr && option->IsSelected();
}

}  // namespace

Velnix::CShadowWindow* TheMainShadow() { return g_mainShadow; }

ZMainFrame::ZMainFrame(ZInstallObj& engine) : SetupWizardFrame(InstallerLook()), m_engine(engine) {}

ZMainFrame::~ZMainFrame() {
  if (g_mainShadow == &Shadow()) g_mainShadow = nullptr;
}

LRESULT ZMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg >= WM_INSTALL_PROGRESS && uMsg <= WM_INSTALL_RESERVED) {
    OnInstallMessage(uMsg, wParam, lParam);
    return 0;
  }
  return SetupWizardFrame::HandleMessage(uMsg, wParam, lParam);
}

CControlUI* ZMainFrame::CreateRootLayout() {
  auto* root = new CContainerUI;
  CTabLayoutUI* tab = CreatePageTab();
  AddPage(tab, new ZPage1, u"ZPage1_提示页");
  AddPage(tab, new ZPage2, u"ZPage2_安装设置页");
  AddPage(tab, new ZPage3, u"ZPage3_安装进度页");
  AddPage(tab, new ZPage4, u"ZPage4_安装完成页");
  root->Add(tab);
  root->Add(MakeFloatingCloseBox(10));
  return root;
}

void ZMainFrame::InitWindow() { SelectPage(kPageSettings); }

void ZMainFrame::InitShadow() {
  SetupWizardFrame::InitShadow();
  g_mainShadow = &Shadow();
}

bool ZMainFrame::OnButtonClick(const CString& name) {
  if (name == u"btnClose" || name == u"CButtonUI_完成安装") {
    Close(IDOK);
  } else if (name == u"CButtonUI_立即安装") {
    OnInstallClick();
  } else {
    return false;
  }
  return true;
}

void ZMainFrame::OnInstallClick() {
  // The window stays where it is while it installs.
  SetDraggable(false);
  auto* settings = static_cast<ZPage2*>(m_PaintManager.FindControl(u"ZPage2_安装设置页"));
  if (settings == nullptr) return;
  m_engine.createDesktopLink = IsOptionSelected(settings, u"COptionUI_建立桌面快捷方式") ? 1 : 0;
  m_engine.addQuickLaunch = IsOptionSelected(settings, u"COptionUI_添加到快捷启动栏") ? 1 : 0;
  m_engine.autoStart = IsOptionSelected(settings, u"COptionUI_开机自动运行") ? 1 : 0;
  m_engine.Start(settings->GetInstallFolder(), m_hWnd);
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
  if (!TheTextHandoffTable().Take(textId, text)) return;
  SetupMessageBox(text, BrandText(u"%s安装程序"), MB_OK);
  // Nothing was installed: the program ends once the user has read why.
  Close(IDCANCEL);
}

}  // namespace installer
