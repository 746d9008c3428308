/*
 * Implements the base window. HandleMessage routes WM_CREATE to OnCreateWindow, which removes the
 * system caption, sets up the paint manager, runs the two builders in the variant's order,
 * attaches the tree and calls InitWindow. Later messages go to the paint manager first, then to
 * the toolkit base, and the non-client hit test decides which pixels drag the window.
 */
#include "foundation/dialogs/ZBaseDialog.h"

#include "dui/core/CTabLayoutUI.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/dialogs/DialogHitTest.h"
#include "dui/controls/CButtonUI.h"
#include "dui/window/CaptionHitTest.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

namespace {

constexpr DWORD kDialogStyle = 0x90CF0000;  // popup, visible, caption, menu, frame, min/max boxes

CButtonUI* CaptionButton(const char16_t* name, int width, int height, const CString& normal, const CString& hot,
                         const CString& pushed) {
  auto* button = new CButtonUI;
  button->SetName(name);
  button->SetFixedWidth(width);
  button->SetFixedHeight(height);
  button->SetNormalImage(normal);
  button->SetHotImage(hot);
  button->SetPushedImage(pushed);
  return button;
}

// A frame of a horizontal image strip.
CString StripFrame(const CString& file, int x, int width, int height) {
  // A strip file f with x 52, width 26 and height 17 gives "file='f' source='52,0,78,17'".
  CString attribute;
  attribute.Format(u"file='%s' source='%d,0,%d,%d'", file.GetString(), x, x + width, height);
  return attribute;
}

}  // namespace

ZBaseDialog::ZBaseDialog(DialogVariant variant) : m_variant(variant) {}

ZBaseDialog::~ZBaseDialog() = default;

UINT ZBaseDialog::ShowDialogModal(HWND parent) {
  if (m_hWnd == nullptr) CreateHidden(parent, kDialogStyle);
  // Creation can fail; the dialog then answers (UINT)-1 without running a modal loop.
  if (m_hWnd == nullptr) return static_cast<UINT>(-1);
  // Centred while still hidden; raising it to topmost and dropping it straight back leaves it at
  // the front without staying always on top.
  CenterWindow();
  // Shown before it is brought to the front: brought to the front while
  // still hidden, the exit-password dialog over the login window took no
  // clicks.
  ShowWindow();
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return ShowModal();
}

HWND ZBaseDialog::CreateHidden(HWND parent, DWORD style) { return Create(parent, u"", style & ~WS_VISIBLE, 0); }

void ZBaseDialog::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  // The base handler runs first because nothing of this object may be touched after delete this;
  // client windows are left to their owner.
  if (m_variant == DialogVariant::Updater) delete this;
}

void ZBaseDialog::Notify(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_CLICK) && msg.pSender != nullptr) {
    CString name = msg.pSender->GetName();
    if (name == u"btnClose") {
      Close(2);
      return;
    }
    if (name == u"btnMin") {
      SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return;
    }
  }
  WindowImplBase::Notify(msg);
}

LRESULT ZBaseDialog::OnCreateWindow() {
  DWORD style = ::GetWindowLong(m_hWnd, GWL_STYLE);
  ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // Init comes before the builders, which set sizes and fonts on the paint manager.
  m_PaintManager.Init(m_hWnd);
  // Only the bottom is set, so the caption's vertical band is empty and the caption is the top 55
  // pixels (90 for the updater) across the full width.
  m_PaintManager.SetCaptionRect(RECT{0, 0, 0, m_variant == DialogVariant::Updater ? 90 : 55});
  CControlUI* root = nullptr;
  if (m_variant == DialogVariant::Updater) {
    InitWindowSize();
    root = CreateRootControl();
  } else {
    root = CreateRootControl();
    InitWindowSize();
  }
  m_PaintManager.AttachDialog(root);
  m_PaintManager.AddNotifier(this);
  InitWindow();
  return 0;
}

LRESULT ZBaseDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) return OnCreateWindow();
  // The low four bits of the system command are masked as the system requires; swallowing
  // SC_MAXIMIZE keeps the window from ever maximising.
  if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
  LRESULT result = 0;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

LRESULT ZBaseDialog::OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (m_variant == DialogVariant::Updater) return WindowImplBase::OnNcHitTest(uMsg, wParam, lParam, bHandled);
  // The point is made client-relative, since the toolkit finds controls and the caption rectangle
  // in client coordinates.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  CControlUI* control = m_PaintManager.FindControl(pt);
  return DialogCaptionHitTest(pt, client, m_PaintManager.GetSizeBox(), m_PaintManager.GetCaptionRect(),
                              ::IsZoomed(m_hWnd), control != nullptr ? control->GetClass() : nullptr);
}

CControlUI* ZBaseDialog::CreateRootControl() {
  auto* root = new ZVerticalBox;
  root->SetInset(RECT{1, 1, 1, 1});
  root->SetBkColor(0xFFD0E7F4);
  root->Add(CreateCaptionBar());
  auto* tab = new CTabLayoutUI;
  tab->SetName(u"MainWndClientTab");
  tab->SetBkColor(0xFFAAAAAA);
  root->Add(tab);
  return root;
}

void ZBaseDialog::InitWindowSize() {
  m_PaintManager.SetInitSize(800, 600);
  m_PaintManager.SetMinInfo(800, 600);
}

CControlUI* ZBaseDialog::CreateCaptionBar() {
  auto* bar = new ZHorizontalBox;
  bar->SetFixedHeight(30);
  AddStretch(bar);
  CString base = CPaintManagerUI::GetInstancePath();
  if (m_variant == DialogVariant::Updater) {
    CString folder = base + u"skin/Update/";
    CString minStrip = folder + u"sys_dlg_min.png";
    CString closeStrip = folder + u"sys_dlg_close.png";
    // The updater's strips hold the states right to left: pushed at x 0, hot at 26 and normal at
    // 52 (0, 45 and 90 for the close strip).
    bar->Add(CaptionButton(u"btnMin", 26, 17, StripFrame(minStrip, 52, 26, 17), StripFrame(minStrip, 26, 26, 17),
                           StripFrame(minStrip, 0, 26, 17)));
    bar->Add(CaptionButton(u"btnClose", 45, 17, StripFrame(closeStrip, 90, 45, 17), StripFrame(closeStrip, 45, 45, 17),
                           StripFrame(closeStrip, 0, 45, 17)));
    return bar;
  }
  CString login = base + u"skin/Images1/Login/";
  bar->Add(
      CaptionButton(u"btnMin", 30, 28, login + u"btn_min.png", login + u"btn_min_hot.png", login + u"btn_min_hot.png"));
  bar->Add(CaptionButton(u"btnClose", 30, 28, login + u"btn_close.png", login + u"btn_close_hot.png",
                         login + u"btn_close_hot.png"));
  return bar;
}
