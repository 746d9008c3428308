#include "updater/window/ZMainFrame.h"

#include "dui/core/CTabLayoutUI.h"
#include "foundation/controls/ZBoxes.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowPlacement.h"
#include "updater/engine/UpdateMessages.h"
#include "updater/engine/ZUpdateObj.h"
#include "updater/setup_common/SetupShadow.h"
#include "updater/setup_common/SetupWindowParts.h"
#include "updater/setup_common/SkinZipLoader.h"
#include "updater/setup_common/WindowIcon.h"
#include "updater/window/ZNotNeedUpdatePage.h"
#include "updater/window/ZUpDateTipPage.h"
#include "updater/window/ZUpDatingPage.h"

namespace {

constexpr const char16_t* kTabName = u"CTabLayoutUI_框架页面标签";
constexpr int kWidth = 560;
constexpr int kHeight = 400;
constexpr int kUpdatingHeight = 460;

}  // namespace

ZMainFrame::ZMainFrame(ZUpdateObj& engine) : ZBaseDialog(DialogVariant::Updater), m_engine(engine) {}

ZMainFrame::~ZMainFrame() {
  // The shadow follows the window; take the window down while both exist.
  DestroyWindowOfDyingObject();
}

void ZMainFrame::OnFinalMessage(HWND) {}

LRESULT ZMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    ApplySetupPopupStyle(m_hWnd);
  } else if (uMsg == WM_UPDATE_DONE) {
    Close(1);
    return 0;
  } else if (uMsg == WM_UPDATE_PROGRESS) {
    OnUpdateProgress(wParam, lParam);
    return 0;
  }
  LRESULT result = 0;
  if (uMsg != WM_CREATE && m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
}

void ZMainFrame::InitWindowSize() { HoldSetupWindowSize(m_PaintManager, kWidth, kHeight); }

CControlUI* ZMainFrame::CreateRootControl() {
  LoadSkinZipFromResource(GetResourceID());
  auto* tab = new CTabLayoutUI;
  tab->SetName(kTabName);
  tab->SetBkColor(0xFFFFFFFF);
  auto* noUpdate = new ZNotNeedUpdatePage;
  noUpdate->SetName(u"ZNotNeedUpdatePage_无需更新页");
  tab->Add(noUpdate);
  auto* offer = new ZUpDateTipPage;
  offer->SetName(u"ZUpDateTipPage_更新提示页");
  tab->Add(offer);
  auto* updating = new ZUpDatingPage;
  updating->SetName(u"ZUpDatingPage_更新进度页");
  tab->Add(updating);

  auto* root = new CContainerUI;
  root->Add(tab);
  root->Add(MakeFloatingCloseBox(8));
  return root;
}

void ZMainFrame::RegisterFonts() {
  const CString face = u"微软雅黑";
  m_PaintManager.AddFont(face, 12, false, false, false);
  m_PaintManager.AddFont(face, 14, false, false, false);
  m_PaintManager.AddFont(face, 14, false, true, false);
  m_PaintManager.AddFont(face, 16, false, false, false);
  m_PaintManager.AddFont(face, 18, false, false, false);
  m_PaintManager.AddFont(face, 20, false, false, false);
}

void ZMainFrame::InitWindow() {
  m_PaintManager.SetCaptionRect(RECT{0, 0, 0, kWidth});
  RegisterFonts();
  SetWindowIconFromResource(m_hWnd, kIconResourceId);
  auto* tab = static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(kTabName));
  if (tab == nullptr) return;
  UpdateInfo info;
  CString current;
  const int kind = m_engine.GetUpdateKind(info, current);
  if (kind == kNoUpdate) {
    tab->SelectItem(kPageNoUpdate);
    return;
  }
  tab->SelectItem(kPageOffer);
  if (kind != kOptionalUpdate) {
    // A forced update cannot be put off.
    if (CControlUI* later = m_PaintManager.FindControl(u"CButtonUI_下次再说")) later->SetVisible(false);
  }
}

void ZMainFrame::InitShadow() { InitSetupShadow(m_shadow, m_hWnd, u"shadow_bk1.png"); }

void ZMainFrame::Notify(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_CLICK) && msg.pSender != nullptr) {
    const CString name = msg.pSender->GetName();
    if (name == u"CButtonUI_下次再说" || name == u"CButtonUI_无需升级") {
      Close(1);
      return;
    }
    if (name == u"CButtonUI_立即更新") {
      OnUpdateNowClick();
      return;
    }
  }
  ZBaseDialog::Notify(msg);
}

ZUpDatingPage* ZMainFrame::UpdatingPage() {
  return static_cast<ZUpDatingPage*>(m_PaintManager.FindControl(u"ZUpDatingPage_更新进度页"));
}

void ZMainFrame::OnUpdateNowClick() {
  HoldSetupWindowSize(m_PaintManager, kWidth, kUpdatingHeight);
  m_PaintManager.Invalidate();
  auto* tab = static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(kTabName));
  if (tab == nullptr) return;
  tab->SelectItem(kPageUpdating);
  UpdateInfo info;
  CString current;
  m_engine.GetUpdateKind(info, current);
  if (ZUpDatingPage* page = UpdatingPage()) page->ShowUpdateItems(info.descriptions);
  SetSetupShadowImage(m_shadow, u"shadow_bk2.png");
  m_engine.Start(m_hWnd);
}

void ZMainFrame::OnUpdateProgress(WPARAM done, LPARAM total) {
  if (ZUpDatingPage* page = UpdatingPage()) page->ShowProgress(done, total);
}
