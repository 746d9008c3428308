#include "uninstaller/window/ZMainFrame.h"

#include "dui/controls/COptionUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "platform/window/Messages.h"
#include "uninstaller/engine/UninstallMessages.h"
#include "uninstaller/engine/ZUninstallObj.h"
#include "uninstaller/window/UninstallParts.h"
#include "uninstaller/window/ZPage1.h"
#include "uninstaller/window/ZPage2.h"
#include "uninstaller/window/ZPage3.h"
#include "updater/config/CSetupProjectController.h"
#include "updater/setup_common/SetupMessageBox.h"
#include "updater/setup_common/SetupShadow.h"
#include "updater/setup_common/SetupWindowParts.h"
#include "updater/setup_common/SkinZipLoader.h"
#include "updater/setup_common/WindowIcon.h"

namespace uninstaller {

namespace {

constexpr const char16_t* kTabName = u"页面容器";
constexpr int kWidth = 560;
constexpr int kHeight = 400;
constexpr WPARAM kKeyYes = 89;
constexpr WPARAM kKeyNo = 78;

CString BrandName() { return CSetupProjectController::GetInstance()->GetBrandName(); }

}  // namespace

ZMainFrame::ZMainFrame(ZUninstallObj& engine) : m_engine(engine) {}

ZMainFrame::~ZMainFrame() { DestroyWindowOfDyingObject(); }

void ZMainFrame::Quit() { Close(IDCANCEL); }

int ZMainFrame::CurrentPage() {
  auto* tab = static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(kTabName));
  return tab != nullptr ? tab->GetCurSel() : -1;
}

LRESULT ZMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      return OnCreateWindow();
    case WM_KEYDOWN:
      if (CurrentPage() == 0) {
        if (wParam == kKeyYes) ShowSettingsPage();
        if (wParam == kKeyNo) Quit();
      }
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
      break;
    case WM_UNINSTALL_PROGRESS:
    case WM_UNINSTALL_DONE:
      if (auto* page = static_cast<ZPage3*>(m_PaintManager.FindControl(u"ZPage3_卸载进度页"))) {
        page->OnUninstallMessage(uMsg, wParam, lParam);
      }
      if (uMsg == WM_UNINSTALL_DONE && wParam == kUninstallFolderLeft) ShowFolderLeft();
      return 0;
    default:
      break;
  }
  LRESULT result = 0;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT ZMainFrame::OnCreateWindow() {
  ApplySetupPopupStyle(m_hWnd);
  m_PaintManager.Init(m_hWnd);
  // The whole window drags.
  m_PaintManager.SetCaptionRect(RECT{0, 0, 0, kHeight});
  HoldSetupWindowSize(m_PaintManager, kWidth, kHeight);
  LoadSkinZipFromResource(GetResourceID());
  m_PaintManager.AttachDialog(CreateRootLayout());
  m_PaintManager.AddNotifier(this);
  InitWindow();
  return 0;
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
  CLabelUI* label = MakeLabel(u"", u"", kFont16Title, DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0);
  label->SetTextColor(0xFFFFF8BB);
  headline->Add(label);
  root->Add(headline);
  AddVerticalSpace(root, 50);
  auto* tab = new CTabLayoutUI;
  tab->SetName(kTabName);
  tab->SetInset(RECT{1, 1, 1, 1});
  tab->SetBkColor(0xFFFFFFFF);
  CreatePages(tab);
  root->Add(tab);
  return root;
}

void ZMainFrame::CreatePages(CContainerUI* tab) {
  auto* confirm = new ZPage1(BrandName());
  confirm->SetName(u"ZPage1_卸载前提示页");
  tab->Add(confirm);
  auto* settings = new ZPage2;
  settings->SetName(u"ZPage2_卸载设置页");
  tab->Add(settings);
  auto* progress = new ZPage3;
  progress->SetName(u"ZPage3_卸载进度页");
  tab->Add(progress);
  m_PaintManager.AddNotifier(settings);
  m_PaintManager.AddNotifier(progress);
}

void ZMainFrame::RegisterFonts() {
  const CString face = u"微软雅黑";
  m_PaintManager.AddFont(face, 14, false, false, false);
  m_PaintManager.AddFont(face, 15, false, false, false);
  m_PaintManager.AddFont(face, 16, false, false, false);
  m_PaintManager.AddFont(face, 16, true, false, false);
  m_PaintManager.AddFont(face, 16, false, false, false);
  m_PaintManager.AddFont(face, 17, true, false, false);
  m_PaintManager.AddFont(face, 22, false, false, false);
  m_PaintManager.AddFont(face, 16, true, false, false);
}

void ZMainFrame::InitShadow() { InitSetupShadow(m_shadow, m_hWnd, u"shadow_bk.png"); }

void ZMainFrame::InitWindow() {
  RegisterFonts();
  InitShadow();
  SetWindowIconFromResource(m_hWnd, kIconResourceId);
  CSetupProjectController* config = CSetupProjectController::GetInstance();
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

void ZMainFrame::Notify(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_SELECTCHANGED)) return;
  if (msg.sType == CString(DUI_MSGTYPE_CLICK) && msg.pSender != nullptr) {
    const CString name = msg.pSender->GetName();
    if (name == u"CButtonUI_关闭" || name == u"CButtonUI_不卸载") {
      Quit();
      return;
    }
    if (name == u"CButtonUI_是的,卸载") {
      ShowSettingsPage();
      return;
    }
    if (name == u"CButtonUI_开始卸载") {
      StartUninstall();
      return;
    }
  }
  WindowImplBase::Notify(msg);
}

void ZMainFrame::ShowFolderLeft() {
  CString text;
  text.Format(u"%s 不是安装程序记录的安装目录，其中的文件没有删除。", m_product.InstallPath.GetString());
  SetupMessageBox(text, BrandText(u"%s卸载程序"), MB_OK);
}

void ZMainFrame::ShowSettingsPage() {
  if (auto* tab = static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(kTabName))) tab->SelectItem(1);
}

void ZMainFrame::StartUninstall() {
  auto* tab = static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(kTabName));
  if (tab != nullptr) tab->SelectItem(2);
  bool clearUserData = false;
  if (auto* settings = static_cast<CContainerUI*>(m_PaintManager.FindControl(u"ZPage2_卸载设置页"))) {
    if (auto* option = static_cast<COptionUI*>(settings->FindSubControl(u"COptionUI_清理用户数据"))) {
      clearUserData = option->IsSelected();
    }
  }
  m_engine.Start(BrandName(), clearUserData, m_hWnd);
}

}  // namespace uninstaller
