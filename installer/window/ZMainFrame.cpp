#include "installer/window/ZMainFrame.h"

#include "dui/controls/COptionUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "dui/window/CaptionHitTest.h"
#include "foundation/handoff/TextHandoffTable.h"
#include "installer/engine/InstallMessages.h"
#include "installer/engine/ZInstallObj.h"
#include "installer/window/ZPage1.h"
#include "installer/window/ZPage2.h"
#include "installer/window/ZPage3.h"
#include "installer/window/ZPage4.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowPlacement.h"
#include "updater/setup_common/SetupMessageBox.h"
#include "updater/setup_common/SetupShadow.h"
#include "updater/setup_common/SetupWindowParts.h"
#include "updater/setup_common/SkinZipLoader.h"
#include "updater/setup_common/WindowIcon.h"

namespace installer {

namespace {

constexpr const char16_t* kTabName = u"CTabLayoutUI_框架页面容器";
constexpr int kWidth = 560;
constexpr int kHeight = 400;
constexpr int kInstallingHeight = 460;
constexpr int kFinishedHeight = 350;
Velnix::CShadowWindow* g_mainShadow = nullptr;

bool IsOptionSelected(CControlUI* page, const char16_t* name) {
  auto* option = static_cast<COptionUI*>(static_cast<CContainerUI*>(page)->FindSubControl(name));
  return option != nullptr && option->IsSelected();
}

}  // namespace

Velnix::CShadowWindow* TheMainShadow() { return g_mainShadow; }

ZMainFrame::ZMainFrame(ZInstallObj& engine) : m_engine(engine) {}

ZMainFrame::~ZMainFrame() {
  if (g_mainShadow == &m_shadow) g_mainShadow = nullptr;
  DestroyWindowOfDyingObject();
}

LRESULT ZMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) return OnCreateWindow();
  if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
  if (uMsg >= WM_INSTALL_PROGRESS && uMsg <= WM_INSTALL_RESERVED) {
    OnInstallMessage(uMsg, wParam, lParam);
    return 0;
  }
  LRESULT result = 0;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT ZMainFrame::OnCreateWindow() {
  ApplySetupPopupStyle(m_hWnd);
  m_PaintManager.Init(m_hWnd);
  m_PaintManager.SetCaptionRect(RECT{0, 0, 0, kWidth});
  HoldSetupWindowSize(m_PaintManager, kWidth, kHeight);
  LoadSkinZipFromResource(GetResourceID());
  CreateTabLayout();
  m_PaintManager.AddNotifier(this);
  InitWindow();
  return 0;
}

// The whole window drags, except on buttons, options, text controls and the
// path edit.
LRESULT ZMainFrame::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  CControlUI* control = m_PaintManager.FindControl(pt);
  const char16_t* controlClass = control != nullptr ? control->GetClass() : nullptr;
  if (controlClass != nullptr && CString(controlClass).CompareNoCase(u"EditUI") == 0) return HTCLIENT;
  return dui::PlainCaptionHitTest(pt, client, m_PaintManager.GetSizeBox(), m_PaintManager.GetCaptionRect(),
                                  ::IsZoomed(m_hWnd), controlClass);
}

void ZMainFrame::CreateTabLayout() {
  auto* root = new CContainerUI;
  auto* tab = new CTabLayoutUI;
  tab->SetName(kTabName);
  tab->SetBkColor(0xFFFFFFFF);
  CreatePages(tab);
  root->Add(tab);
  CreateTitleBar(root);
  m_PaintManager.AttachDialog(root);
}

void ZMainFrame::CreatePages(CContainerUI* tab) {
  auto* tip = new ZPage1;
  tip->SetName(u"ZPage1_提示页");
  tab->Add(tip);
  auto* settings = new ZPage2;
  settings->SetName(u"ZPage2_安装设置页");
  tab->Add(settings);
  auto* progress = new ZPage3;
  progress->SetName(u"ZPage3_安装进度页");
  tab->Add(progress);
  auto* finish = new ZPage4;
  finish->SetName(u"ZPage4_安装完成页");
  tab->Add(finish);
}

void ZMainFrame::CreateTitleBar(CContainerUI* root) { root->Add(MakeFloatingCloseBox(10)); }

void ZMainFrame::InitWindow() {
  const CString face = u"微软雅黑";
  for (int size : {12, 14}) m_PaintManager.AddFont(face, size, false, false, false);
  m_PaintManager.AddFont(face, 14, false, true, false);
  for (int size : {16, 18, 20}) m_PaintManager.AddFont(face, size, false, false, false);
  SetWindowIconFromResource(m_hWnd, kIconResourceId);
  SelectTab(1);
}

void ZMainFrame::InitShadow() {
  InitSetupShadow(m_shadow, m_hWnd, u"shadow_bk1.png");
  g_mainShadow = &m_shadow;
}

void ZMainFrame::SelectTab(int index) {
  if (auto* tab = static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(kTabName))) tab->SelectItem(index);
}

void ZMainFrame::SetHeight(int height) { HoldSetupWindowSize(m_PaintManager, kWidth, height); }

void ZMainFrame::Notify(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_SELECTCHANGED)) return;
  if (msg.sType == CString(DUI_MSGTYPE_CLICK) && msg.pSender != nullptr) {
    const CString name = msg.pSender->GetName();
    if (name == u"btnClose" || name == u"CButtonUI_完成安装") {
      Close(IDOK);
      return;
    }
    if (name == u"CButtonUI_立即安装") {
      OnInstallClick();
      return;
    }
  }
  WindowImplBase::Notify(msg);
}

void ZMainFrame::OnInstallClick() {
  m_PaintManager.SetCaptionRect(RECT{});
  auto* settings = static_cast<ZPage2*>(m_PaintManager.FindControl(u"ZPage2_安装设置页"));
  if (settings == nullptr) return;
  m_engine.createDesktopLink = IsOptionSelected(settings, u"COptionUI_建立桌面快捷方式") ? 1 : 0;
  m_engine.addQuickLaunch = IsOptionSelected(settings, u"COptionUI_添加到快捷启动栏") ? 1 : 0;
  m_engine.autoStart = IsOptionSelected(settings, u"COptionUI_开机自动运行") ? 1 : 0;
  m_engine.Start(settings->GetInstallFolder(), m_hWnd);
  if (m_PaintManager.FindControl(kTabName) == nullptr) return;
  SetHeight(kInstallingHeight);
  SetSetupShadowImage(m_shadow, u"shadow_bk3.png");
  SelectTab(2);
}

void ZMainFrame::OnInstallMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INSTALL_PROGRESS) {
    if (auto* page = static_cast<ZPage3*>(m_PaintManager.FindControl(u"ZPage3_安装进度页"))) {
      page->ShowProgress(wParam, lParam);
    }
  } else if (message == WM_INSTALL_DONE && wParam == kInstallFailed) {
    ShowInstallFailure(static_cast<int>(lParam));
  } else if (message == WM_INSTALL_DONE) {
    SetHeight(kFinishedHeight);
    SetSetupShadowImage(m_shadow, u"shadow_bk4.png");
    SelectTab(3);
    m_PaintManager.SetCaptionRect(RECT{0, 0, 0, kWidth});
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
