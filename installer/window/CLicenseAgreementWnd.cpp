/*
 * Builds and runs the licence window. Open creates the popup, centres it, adds the shadow and runs
 * it modally. On WM_CREATE, HandleMessage strips the caption and sets up the paint manager at a
 * fixed 560 × 540 with rounded corners. It then attaches the layout from CreateLayout and
 * registers for notifications. InitWindow adds fonts, turns the window into a tool window without
 * a thick frame, skins the rich edit's scroll bar and fills it with the licence text from the
 * resource. A click on the close button ends the modal loop with 1.
 */
#include "installer/window/CLicenseAgreementWnd.h"

#include "dui/controls/CRichEditUI.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/controls/ZBoxes.h"
#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "setup_common/window/SetupShadow.h"
#include "setup_common/window/SetupWindowParts.h"

namespace installer {

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 540;
constexpr DWORD kOpenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

}  // namespace

// OnFinalMessage is empty, so the window never deletes this object; the destructor destroys any
// window still left.
CLicenseAgreementWnd::~CLicenseAgreementWnd() { DestroyWindowOfDyingObject(); }

UINT CLicenseAgreementWnd::Open(HWND parent) {
  Create(parent, u"", kOpenStyle, 0);
  // When Create fails there is no handle, and 0 then means not shown, apart from the 1 the close
  // button gives.
  if (m_hWnd == nullptr) return 0;
  CenterWindow();
  InitShadow();
  return ShowModal();
}

CString CLicenseAgreementWnd::LoadLicenseText() {
  HINSTANCE module = CPaintManagerUI::GetInstance();
  // Falls back to the executable's own module when the paint manager has no instance set.
  if (module == nullptr) module = resource::ExecutableModule();
  std::optional<std::string_view> bytes = resource::FindResource(module, "TXT", kLicenseResourceId);
  // A missing resource and a zero-length one both give an empty text, so the rich edit shows
  // nothing.
  if (!bytes || bytes->empty()) return CString();
  return text::CStringFromUtf8(std::string(*bytes));
}

LRESULT CLicenseAgreementWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_CREATE) {
    // The caption is in kOpenStyle only for Create. Removing it here leaves a borderless popup
    // whose drag area is the caption rect set in InitWindow.
    DWORD style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_PaintManager.Init(m_hWnd);
    HoldSetupWindowSize(m_PaintManager, kWidth, kHeight);
    m_PaintManager.SetRoundCorner(10, 10);
    m_PaintManager.AttachDialog(CreateLayout());
    m_PaintManager.AddNotifier(this);
    InitWindow();
    return 0;
  }
  // Maximize is swallowed so that the window keeps its held size. The low four bits, which Windows
  // uses internally, are masked off before comparing.
  if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
  LRESULT result = 0;
  // The paint manager goes first; only messages it leaves unhandled reach the base class.
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

CControlUI* CLicenseAgreementWnd::CreateLayout() {
  auto* root = new ZVerticalBox;
  root->SetBkImage(u"file='u2.png' corner='10,50,10,20'");
  auto* title = new ZHorizontalBox;
  title->SetFixedHeight(30);
  title->SetInset(RECT{5, 5, 5, 5});
  AddStretch(title);
  title->Add(MakeSetupCloseButton(u"ui_ctrl_btn_btnClose"));
  root->Add(title);
  auto* body = new ZVerticalBox;
  body->SetInset(RECT{5, 0, 0, 5});
  body->SetBkColor(0xFFFFFFFF);
  auto* text = new CRichEditUI;
  text->SetName(u"ui_ctrl_richedit_licenseagreementwnd_content");
  // Font 0 is the first font InitWindow registers, size 12.
  text->SetFont(0);
  text->SetTextColor(0xFF666666);
  text->SetInset(RECT{5, 0, 0, 5});
  text->SetWinStyle(WS_VSCROLL | ES_DISABLENOSCROLL | ES_READONLY | ES_MULTILINE);
  body->Add(text);
  root->Add(body);
  return root;
}

void CLicenseAgreementWnd::InitWindow() {
  const CString face = u"微软雅黑";
  m_PaintManager.AddFont(face, 12, false, false, false);
  m_PaintManager.AddFont(face, 13, false, false, false);
  m_PaintManager.AddFont(face, 14, false, false, false);
  // The top 40 pixels drag the window, which covers the 30-high title row.
  m_PaintManager.SetCaptionRect(RECT{0, 0, 0, 40});
  ::SetWindowLong(m_hWnd, GWL_EXSTYLE, (::GetWindowLong(m_hWnd, GWL_EXSTYLE) & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  ::SetWindowLong(m_hWnd, GWL_STYLE, ::GetWindowLong(m_hWnd, GWL_STYLE) & ~WS_THICKFRAME);
  auto* text = static_cast<CRichEditUI*>(m_PaintManager.FindControl(u"ui_ctrl_richedit_licenseagreementwnd_content"));
  // Without the rich edit nothing more is set up, and the window still opens without text.
  if (text == nullptr) return;
  DressScrollBar(text->GetVerticalScrollBar());
  text->SetText(LoadLicenseText());
}

void CLicenseAgreementWnd::DressScrollBar(CScrollBarUI* bar) {
  if (bar == nullptr) return;
  const auto image = [](const char16_t* format, const char16_t* file) {
    CString attribute;
    attribute.Format(format, file);
    return attribute;
  };
  bar->SetFixedWidth(15);
  const char16_t* thumb = u"scrollnor.png";
  // The thumb's normal, hot and pushed frames are 46-pixel rows of scrollnor.png, at y 0, 46 and
  // 92.
  bar->SetThumbNormalImage(image(u"file='%s' source='0,0,15,46' corner='5,10,5,10'", thumb));
  bar->SetThumbHotImage(image(u"file='%s' source='0,46,15,92' corner='5,10,5,10'", thumb));
  bar->SetThumbPushedImage(image(u"file='%s' source='0,92,15,138' corner='5,10,5,10'", thumb));
  const char16_t* track = u"scroll_bk.png";
  bar->SetBkNormalImage(image(u"file='%s' source='0,0,15,10' corner='2,2,2,2'", track));
  bar->SetBkHotImage(image(u"file='%s' source='0,10,15,20' corner='2,2,2,2'", track));
  // The pushed track reuses the hot source rows 10 to 20.
  bar->SetBkPushedImage(image(u"file='%s' source='0,10,15,20' corner='2,2,2,2'", track));
  bar->SetShowButton1(false);
  bar->SetShowButton2(false);
}

void CLicenseAgreementWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == CString(DUI_MSGTYPE_CLICK) && msg.pSender != nullptr &&
      msg.pSender->GetName().CompareNoCase(u"ui_ctrl_btn_btnClose") == 0) {
    // 1 ends the modal loop and becomes Open's return value.
    Close(1);
    return;
  }
  WindowImplBase::Notify(msg);
}

void CLicenseAgreementWnd::InitShadow() { InitSetupShadow(m_shadow, m_hWnd, u"shadow_bk2.png"); }

}  // namespace installer
