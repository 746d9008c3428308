/*
 * Runs the uninstaller's wizard: three pages in one tab (confirmation, settings, progress),
 * switched by button clicks or, on the first page, by the Y and N keys. InitWindow looks up the
 * installed product and closes the window at once when its DisplayName is not the brand name;
 * otherwise it shows the install path. The start button moves to the progress page, reads the
 * clear-user-data option and hands the brand name, the flag and this window's handle to the
 * engine. The engine's progress and done messages come back through OnProgramMessage to the
 * progress page, and a done message carrying kUninstallFolderLeft also reports the folder that was
 * left.
 */
#include "uninstaller/window/ZMainFrame.h"

#include "dui/controls/COptionUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "platform/window/Messages.h"
#include "setup_common/config/CSetupProjectController.h"
#include "setup_common/window/SetupMessageBox.h"
#include "setup_common/window/SetupWindowParts.h"
#include "uninstaller/engine/UninstallMessages.h"
#include "uninstaller/engine/ZUninstallObj.h"
#include "uninstaller/window/UninstallParts.h"
#include "uninstaller/window/ZPage1.h"
#include "uninstaller/window/ZPage2.h"
#include "uninstaller/window/ZPage3.h"

namespace uninstaller {

namespace {

// Indices of the pages in the order AddPages adds them to the tab.
enum Page { kPageConfirm = 0, kPageSettings = 1, kPageProgress = 2 };
// The ASCII codes of 'Y' and 'N', which WM_KEYDOWN reports as those letters' virtual-key codes.
constexpr WPARAM kKeyYes = 89;
constexpr WPARAM kKeyNo = 78;

CString BrandName() { return CSetupProjectController::GetInstance()->GetBrandName(); }

// The uninstaller's own skin archive and fonts (UninstallFont).
SetupWizardLook UninstallerLook() {
  // The fonts are listed in UninstallFont's order, so entry n is the font registered under index
  // n.
  return {.windowClass = u"ZMainFrame",
          .skinResourceId = 147,
          .tabName = u"页面容器",
          .fonts = {{14}, {15}, {16}, {16, true}, {16}, {17, true}, {22}, {16, true}},
          .shadowImage = u"shadow_bk.png"};
}

}  // namespace

ZMainFrame::ZMainFrame(ZUninstallObj& engine) : SetupWizardFrame(UninstallerLook()), m_engine(engine) {
  // The close button and the "do not uninstall" button both cancel the wizard.
  for (const char16_t* quits : {u"CButtonUI_关闭", u"CButtonUI_不卸载"}) SetClickAction(quits, [this] { Quit(); });
  SetClickAction(u"CButtonUI_是的,卸载", [this] { ShowSettingsPage(); });
  SetClickAction(u"CButtonUI_开始卸载", [this] { StartUninstall(); });
}

void ZMainFrame::Quit() { Close(IDCANCEL); }

bool ZMainFrame::OnProgramMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_KEYDOWN:
      // The Y and N keys act only on the confirmation page.
      if (CurrentPage() == kPageConfirm) {
        if (wParam == kKeyYes) ShowSettingsPage();
        if (wParam == kKeyNo) Quit();
      }
      // The key goes on to the frame.
      return false;
    case WM_UNINSTALL_PROGRESS:
    case WM_UNINSTALL_DONE:
      // The progress page is found by its name; when it is missing, the progress update is
      // dropped.
      if (auto* page = static_cast<ZPage3*>(m_PaintManager.FindControl(u"ZPage3_卸载进度页"))) {
        page->OnUninstallMessage(uMsg, wParam, lParam);
      }
      // The folder-left notice comes after the progress page has taken the done message.
      if (uMsg == WM_UNINSTALL_DONE && wParam == kUninstallFolderLeft) ShowFolderLeft();
      return true;
    default: return false;
  }
}

CControlUI* ZMainFrame::CreateTitleRow() {
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(30);
  AddStretch(row);
  CButtonUI* close = MakeSetupCloseButton(u"CButtonUI_关闭");
  close->SetToolTip(CString());
  close->SetPadding(RECT{0, 5, 0, 0});
  row->Add(close);
  AddHorizontalSpace(row, 10);
  return row;
}

CControlUI* ZMainFrame::CreateRootLayout() {
  auto* root = new ZVerticalBox;
  root->SetBkImage(u"bg.png");
  root->Add(CreateTitleRow());
  AddVerticalSpace(root, 130);
  auto* headline = new ZHorizontalBox;
  headline->SetFixedHeight(30);
  // An unnamed headline label with no text, in the title font and a light yellow colour.
  CLabelUI* label = MakeLabel(u"", u"", kFont16Title, DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0);
  label->SetTextColor(0xFFFFF8BB);
  headline->Add(label);
  root->Add(headline);
  AddVerticalSpace(root, 50);
  CTabLayoutUI* tab = CreatePageTab();
  tab->SetInset(RECT{1, 1, 1, 1});
  root->Add(tab);
  return root;
}

void ZMainFrame::AddPages(CTabLayoutUI* tab) {
  AddPage(tab, new ZPage1(BrandName()), u"ZPage1_卸载前提示页");
  auto* settings = new ZPage2;
  AddPage(tab, settings, u"ZPage2_卸载设置页");
  auto* progress = new ZPage3;
  AddPage(tab, progress, u"ZPage3_卸载进度页");
  // Registering the settings and progress pages as notifiers lets them receive the window's
  // control notifications.
  m_PaintManager.AddNotifier(settings);
  m_PaintManager.AddNotifier(progress);
}

void ZMainFrame::InitWindow() {
  InitShadow();
  CSetupProjectController* config = CSetupProjectController::GetInstance();
  // The query's result is not checked; the DisplayName comparison below decides alone.
  QueryInstalledProduct(config->GetProjectName(), m_product);
  if (m_product.DisplayName != config->GetBrandName()) {
    // Not our product (or none): nothing to ask, nothing to remove; the
    // user learns why the wizard does not come.
    SetupMessageBox(BrandText(u"没有找到%s的安装信息，无法卸载。"), BrandText(u"%s卸载程序"), MB_OK | MB_ICONWARNING);
    Quit();
    return;
  }
  if (CControlUI* edit = m_PaintManager.FindControl(u"CEditUI_软件所在目录")) edit->SetText(m_product.InstallPath);
}

void ZMainFrame::ShowFolderLeft() {
  CString text;
  // Names the path that InitWindow stored in m_product.
  text.Format(u"%s 不是安装程序记录的安装目录，其中的文件没有删除。", m_product.InstallPath.GetString());
  SetupMessageBox(text, BrandText(u"%s卸载程序"), MB_OK);
}

void ZMainFrame::ShowSettingsPage() { SelectPage(kPageSettings); }

void ZMainFrame::StartUninstall() {
  SelectPage(kPageProgress);
  bool clearUserData = false;
  // A missing settings page or option leaves clearUserData false.
  if (auto* settings = static_cast<CContainerUI*>(m_PaintManager.FindControl(u"ZPage2_卸载设置页"))) {
    if (auto* option = static_cast<COptionUI*>(settings->FindSubControl(u"COptionUI_清理用户数据"))) {
      clearUserData = option->IsSelected();
    }
  }
  // The engine posts its progress and done messages to m_hWnd, which OnProgramMessage handles.
  m_engine.Start(BrandName(), clearUserData, m_hWnd);
}

}  // namespace uninstaller
