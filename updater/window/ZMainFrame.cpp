/*
 * The updater's wizard window: it picks the first page from the engine's update kind and binds the
 * page buttons by control name. "立即更新" grows the window, switches to the progress page and starts
 * the engine with this window's handle. The engine's posted progress and done messages then move
 * the bar and close the window.
 */
#include "updater/window/ZMainFrame.h"

#include "dui/core/CTabLayoutUI.h"
#include "platform/window/Messages.h"
#include "updater/engine/UpdateMessages.h"
#include "updater/engine/ZUpdateObj.h"
#include "updater/window/ZNotNeedUpdatePage.h"
#include "updater/window/ZUpDateTipPage.h"
#include "updater/window/ZUpDatingPage.h"

namespace {

// The window's height while it updates.
constexpr int kUpdatingHeight = 460;

}  // namespace

ZMainFrame::ZMainFrame(ZUpdateObj& engine)
    : SetupWizardFrame(StandardWizardLook(u"ZBaseDialog", u"CTabLayoutUI_框架页面标签", 8)), m_engine(engine) {
  // Actions are bound by control name, so the pages made in AddPages must give their buttons
  // exactly these names.
  SetClickAction(u"CButtonUI_立即更新", [this] { OnUpdateNowClick(); });
  // The close box ends with 2, the page buttons with 1.
  SetClickAction(u"btnClose", [this] { Close(2); });
  for (const char16_t* later : {u"CButtonUI_下次再说", u"CButtonUI_无需升级"}) {
    SetClickAction(later, [this] { Close(1); });
  }
}

bool ZMainFrame::OnProgramMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The done message closes with 1, the same code the page buttons use.
  if (uMsg == WM_UPDATE_DONE) Close(1);
  if (uMsg == WM_UPDATE_PROGRESS) OnUpdateProgress(wParam, lParam);
  // Only the engine's two messages count as handled; every other message is left to the base
  // frame.
  return uMsg == WM_UPDATE_DONE || uMsg == WM_UPDATE_PROGRESS;
}

void ZMainFrame::AddPages(CTabLayoutUI* tab) {
  // The order of adding sets the tab indices and must match kPageNoUpdate, kPageOffer and
  // kPageUpdating.
  AddPage(tab, new ZNotNeedUpdatePage, u"ZNotNeedUpdatePage_无需更新页");
  AddPage(tab, new ZUpDateTipPage, u"ZUpDateTipPage_更新提示页");
  AddPage(tab, new ZUpDatingPage, u"ZUpDatingPage_更新进度页");
}

void ZMainFrame::InitWindow() {
  // Without the tab layout no page can be selected, so nothing is shown or hidden.
  if (Pages() == nullptr) return;
  UpdateInfo info;
  CString current;
  const int kind = m_engine.GetUpdateKind(info, current);
  if (kind == kNoUpdate) {
    SelectPage(kPageNoUpdate);
    return;
  }
  SelectPage(kPageOffer);
  // Every kind other than kNoUpdate and kOptionalUpdate is handled as forced.
  if (kind != kOptionalUpdate) {
    // A forced update cannot be put off.
    if (CControlUI* later = m_PaintManager.FindControl(u"CButtonUI_下次再说")) later->SetVisible(false);
  }
}

ZUpDatingPage* ZMainFrame::UpdatingPage() {
  return static_cast<ZUpDatingPage*>(m_PaintManager.FindControl(u"ZUpDatingPage_更新进度页"));
}

void ZMainFrame::OnUpdateNowClick() {
  // The height is set before the tab check, so the window grows even when no page can be selected.
  HoldHeight(kUpdatingHeight);
  m_PaintManager.Invalidate();
  if (Pages() == nullptr) return;
  SelectPage(kPageUpdating);
  UpdateInfo info;
  CString current;
  // The kind is asked again only to fill `info`, whose descriptions go to the item labels of the
  // progress page.
  m_engine.GetUpdateKind(info, current);
  if (ZUpDatingPage* page = UpdatingPage()) page->ShowUpdateItems(info.descriptions);
  SetShadowImage(u"shadow_bk2.png");
  // The engine is given this window's handle; its WM_UPDATE_PROGRESS and WM_UPDATE_DONE arrive in
  // OnProgramMessage.
  m_engine.Start(m_hWnd);
}

void ZMainFrame::OnUpdateProgress(WPARAM done, LPARAM total) {
  // If the page cannot be found, the progress is not shown.
  if (ZUpDatingPage* page = UpdatingPage()) page->ShowProgress(done, total);
}
