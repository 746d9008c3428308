/*
 * Implements the shared setup wizard window. HandleMessage gives the program's OnProgramMessage
 * the first chance at a message, builds the window on WM_CREATE, drops maximise requests and
 * passes the rest to the paint manager and then the base class. Creation runs in a fixed order:
 * popup style, paint manager init, whole-window dragging, the 560 × 400 size, skin archive,
 * control tree, fonts, icon and finally the program's InitWindow. Clicks are routed by control
 * name to the actions the program registered.
 */
#include "setup_common/window/SetupWizardFrame.h"

#include <utility>

#include "dui/core/CTabLayoutUI.h"
#include "dui/window/CaptionHitTest.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowPlacement.h"
#include "setup_common/window/SetupShadow.h"
#include "setup_common/window/SetupWindowParts.h"
#include "setup_common/window/SkinZipLoader.h"
#include "setup_common/window/WindowIcon.h"

namespace {

// The caption band reaches below the tallest page: the whole window drags.
constexpr RECT kWholeWindowCaption{0, 0, 0, SetupWizardFrame::kWidth};

}  // namespace

// The fonts 12, 14, 14 underlined, 16, 18 and 20 follow StandardWizardFont's indexes;
// editsKeepThePress stays false.
SetupWizardLook StandardWizardLook(const char16_t* windowClass, const char16_t* tabName, int closeBoxMargin) {
  return {.windowClass = windowClass,
          .skinResourceId = 178,
          .tabName = tabName,
          .fonts = {{12}, {14}, {14, false, true}, {16}, {18}, {20}},
          .shadowImage = u"shadow_bk1.png",
          .closeBoxMargin = closeBoxMargin};
}

SetupWizardFrame::SetupWizardFrame(SetupWizardLook look) : m_look(std::move(look)) {}

SetupWizardFrame::~SetupWizardFrame() {
  // The shadow follows the window; take the window down while both exist.
  DestroyWindowOfDyingObject();
}

LRESULT SetupWizardFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (OnProgramMessage(uMsg, wParam, lParam)) return 0;
  if (uMsg == WM_CREATE) return OnCreateWindow();
  // The low four bits of a system command are masked off before comparing; returning 0 swallows
  // the maximise.
  if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
  LRESULT result = 0;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT SetupWizardFrame::OnCreateWindow() {
  ApplySetupPopupStyle(m_hWnd);
  m_PaintManager.Init(m_hWnd);
  SetDraggable(true);
  HoldHeight(kHeight);
  // The archive is loaded before CreateRootLayout builds the controls.
  LoadSkinZipFromResource(GetResourceID());
  m_PaintManager.AttachDialog(CreateRootLayout());
  // Registering as notifier is what brings clicks to Notify.
  m_PaintManager.AddNotifier(this);
  RegisterFonts();
  SetWindowIconFromResource(m_hWnd, kIconResourceId);
  InitWindow();
  return 0;
}

void SetupWizardFrame::RegisterFonts() {
  const CString face = u"微软雅黑";
  // Fonts are added in table order, so a page's font index is its position in m_look.fonts.
  for (const SetupFont& font : m_look.fonts) m_PaintManager.AddFont(face, font.size, font.bold, font.underline, false);
}

// With editsKeepThePress, a point over an EditUI control (class name compared case-insensitively)
// answers HTCLIENT, so the press reaches the edit instead of starting a drag.
LRESULT SetupWizardFrame::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (!m_look.editsKeepThePress) return WindowImplBase::OnNcHitTest(uMsg, wParam, lParam, bHandled);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  CControlUI* control = m_PaintManager.FindControl(pt);
  if (control != nullptr && CString(control->GetClass()).CompareNoCase(u"EditUI") == 0) return HTCLIENT;
  return WindowImplBase::OnNcHitTest(uMsg, wParam, lParam, bHandled);
}

void SetupWizardFrame::Notify(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_CLICK) && msg.pSender != nullptr) {
    const CString name = msg.pSender->GetName();
    // The first action registered under the name runs and the click stops there; unmatched clicks
    // go to the base class.
    for (const auto& [button, action] : m_clickActions) {
      if (button != name) continue;
      action();
      return;
    }
  }
  WindowImplBase::Notify(msg);
}

CControlUI* SetupWizardFrame::CreateRootLayout() {
  auto* root = new CContainerUI;
  root->Add(CreatePageTab());
  root->Add(MakeFloatingCloseBox(m_look.closeBoxMargin));
  return root;
}

CTabLayoutUI* SetupWizardFrame::CreatePageTab() {
  auto* tab = new CTabLayoutUI;
  tab->SetName(m_look.tabName);
  tab->SetBkColor(0xFFFFFFFF);
  AddPages(tab);
  return tab;
}

void SetupWizardFrame::AddPage(CTabLayoutUI* tab, CControlUI* page, const char16_t* name) {
  page->SetName(name);
  tab->Add(page);
}

void SetupWizardFrame::InitShadow() { InitSetupShadow(m_shadow, m_hWnd, m_look.shadowImage); }

CTabLayoutUI* SetupWizardFrame::Pages() {
  // Looked up by name on each call, so the result is null until the tree is attached.
  return static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(m_look.tabName));
}

void SetupWizardFrame::SelectPage(int index) {
  if (CTabLayoutUI* tab = Pages()) tab->SelectItem(index);
}

int SetupWizardFrame::CurrentPage() {
  CTabLayoutUI* tab = Pages();
  return tab != nullptr ? tab->GetCurSel() : -1;
}

void SetupWizardFrame::HoldHeight(int height) { HoldSetupWindowSize(m_PaintManager, kWidth, height); }

void SetupWizardFrame::SetShadowImage(const CString& imageName) { SetSetupShadowImage(m_shadow, imageName); }

void SetupWizardFrame::SetDraggable(bool draggable) {
  // An empty rectangle turns dragging off; the full band drags from anywhere on the background.
  m_PaintManager.SetCaptionRect(draggable ? kWholeWindowCaption : RECT{});
}
