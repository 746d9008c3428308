#include "updater/window/ZMainFrame.h"

#include "dui/core/CTabLayoutUI.h"
#include "foundation/controls/ZBoxes.h"
#include "platform/window/Messages.h"
#include "setup_common/window/SetupWindowParts.h"
#include "updater/engine/UpdateMessages.h"
#include "updater/engine/ZUpdateObj.h"
#include "updater/window/ZNotNeedUpdatePage.h"
#include "updater/window/ZUpDateTipPage.h"
#include "updater/window/ZUpDatingPage.h"

namespace {

constexpr const char16_t* kTabName = u"CTabLayoutUI_框架页面标签";
constexpr int kHeight = 400;
constexpr int kUpdatingHeight = 460;

SetupWizardLook UpdaterLook() {
  return {.windowClass = u"ZBaseDialog",
          .skinResourceId = ZMainFrame::kSkinResourceId,
          .tabName = kTabName,
          .height = kHeight,
          .fonts = {{12}, {14}, {14, false, true}, {16}, {18}, {20}},
          .shadowImage = u"shadow_bk1.png"};
}

}  // namespace

ZMainFrame::ZMainFrame(ZUpdateObj& engine) : SetupWizardFrame(UpdaterLook()), m_engine(engine) {}

LRESULT ZMainFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_UPDATE_DONE) {
    Close(1);
    return 0;
  }
  if (uMsg == WM_UPDATE_PROGRESS) {
    OnUpdateProgress(wParam, lParam);
    return 0;
  }
  return SetupWizardFrame::HandleMessage(uMsg, wParam, lParam);
}

CControlUI* ZMainFrame::CreateRootLayout() {
  CTabLayoutUI* tab = CreatePageTab();
  AddPage(tab, new ZNotNeedUpdatePage, u"ZNotNeedUpdatePage_无需更新页");
  AddPage(tab, new ZUpDateTipPage, u"ZUpDateTipPage_更新提示页");
  AddPage(tab, new ZUpDatingPage, u"ZUpDatingPage_更新进度页");

  auto* root = new CContainerUI;
  root->Add(tab);
  root->Add(MakeFloatingCloseBox(8));
  return root;
}

void ZMainFrame::InitWindow() {
  if (Pages() == nullptr) return;
  UpdateInfo info;
  CString current;
  const int kind = m_engine.GetUpdateKind(info, current);
  if (kind == kNoUpdate) {
    SelectPage(kPageNoUpdate);
    return;
  }
  SelectPage(kPageOffer);
  if (kind != kOptionalUpdate) {
    // A forced update cannot be put off.
    if (CControlUI* later = m_PaintManager.FindControl(u"CButtonUI_下次再说")) later->SetVisible(false);
  }
}

bool ZMainFrame::OnButtonClick(const CString& name) {
  if (name == u"CButtonUI_立即更新") {
    OnUpdateNowClick();
    return true;
  }
  const bool closes = name == u"CButtonUI_下次再说" || name == u"CButtonUI_无需升级" || name == u"btnClose";
  if (closes) Close(name == u"btnClose" ? 2 : 1);
  return closes;
}

ZUpDatingPage* ZMainFrame::UpdatingPage() {
  return static_cast<ZUpDatingPage*>(m_PaintManager.FindControl(u"ZUpDatingPage_更新进度页"));
}

void ZMainFrame::OnUpdateNowClick() {
  HoldHeight(kUpdatingHeight);
  m_PaintManager.Invalidate();
  if (Pages() == nullptr) return;
  SelectPage(kPageUpdating);
  UpdateInfo info;
  CString current;
  m_engine.GetUpdateKind(info, current);
  if (ZUpDatingPage* page = UpdatingPage()) page->ShowUpdateItems(info.descriptions);
  SetShadowImage(u"shadow_bk2.png");
  m_engine.Start(m_hWnd);
}

void ZMainFrame::OnUpdateProgress(WPARAM done, LPARAM total) {
  if (ZUpDatingPage* page = UpdatingPage()) page->ShowProgress(done, total);
}
