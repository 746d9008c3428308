/*
 * Builds the message box's control tree row by row and fills it on each call. Show hides the
 * Cancel box and the icon row as the flags ask, sets the icon, text and focus, starts the optional
 * timer and runs the modal loop. Every way out closes with 1 or 2: OK gives 1, and the close and
 * Cancel buttons, Esc and the timer give 2. The row builders keep the text and icon controls and
 * the skin folder for Show.
 */
#include "foundation/dialogs/ZMessageBoxDlg.h"

#include "dui/controls/CRichEditUI.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/dialogs/CreateTextButton.h"
#include "platform/window/Messages.h"
#include "platform/window/Timer.h"
#include "platform/window/Window.h"

namespace {

constexpr DWORD kBoxStyle = 0x96C80000;  // popup, visible, clip siblings/children, caption, menu

CString ImageAttribute(const CString& file, const char16_t* rest) {
  CString attribute;
  attribute.Format(u"file='%s' %s", file.GetString(), rest);
  return attribute;
}

}  // namespace

ZMessageBoxDlg::ZMessageBoxDlg() = default;

ZMessageBoxDlg::~ZMessageBoxDlg() = default;

CString ZMessageBoxDlg::IconFileFor(UINT flags) {
  // The checks run in this order, so flags 0x18 (warning and error) give the warning icon and 0x02
  // alone gives none.
  if (flags & kMsgBoxQuestion) return u"msgbox/icon_unkonw.png";
  if (flags & kMsgBoxWarning) return u"msgbox/icon_waring.png";
  if (flags & kMsgBoxError) return u"msgbox/icon_error.png";
  if (flags & kMsgBoxSuccess) return u"msgbox/icon_right.png";
  if (flags & kMsgBoxInformation) return u"msgbox/icon_info.png";
  return CString();
}

void ZMessageBoxDlg::InitWindowSize() {
  m_PaintManager.SetInitSize(300, 250);
  for (int size : {10, 12, 13, 14, 16, 18, 20, 24, 30, 50})
    m_PaintManager.AddFont(u"微软雅黑", size, false, false, false);
}

CControlUI* ZMessageBoxDlg::CreateRootControl() {
  // Set first, since the row builders and Show build image paths from it.
  m_sSkinImageFolder = CPaintManagerUI::GetInstancePath() + u"skin/Images1/";
  auto* root = new ZVerticalBox;
  root->SetBkColor(0xFFEEEEEE);
  root->SetBorderColor(0xFFCCCCCC);
  root->SetBorderSize(1);
  root->Add(CreateCaptionRow());
  root->Add(CreateIconRow());
  AddVerticalSpace(root, 20);
  // Of the initial 250 pixels, 35 + 48 + 20 + 50 = 153 are fixed, leaving the rest to the text
  // row, the one row without a fixed height.
  root->Add(CreateTextRow());
  root->Add(CreateButtonRow());
  return root;
}

CControlUI* ZMessageBoxDlg::CreateCaptionRow() {
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(35);
  row->SetInset(RECT{5, 1, 3, 1});
  AddStretch(row);
  CButtonUI* close = CreateTextButton(u"CButtonUI_ZMessageBoxDlg_Close", u"", 0xFF000000, 3, 30, 30);
  CString image = m_sSkinImageFolder + u"App/SysButton/main_close.png";
  close->SetNormalImage(ImageAttribute(image, u"source='0,0,30,30'"));
  close->SetHotImage(ImageAttribute(image, u"source='0,30,30,60'"));
  close->SetPushedImage(ImageAttribute(image, u"source='0,60,30,90'"));
  row->Add(close);
  return row;
}

CControlUI* ZMessageBoxDlg::CreateIconRow() {
  auto* row = new ZHorizontalBox;
  row->SetName(u"ui_ctrl_hlayout_messagebox_icon");
  row->SetFixedHeight(48);
  // Fillers on both sides centre the 48 × 48 icon; Show replaces its default image or hides the
  // row.
  AddStretch(row);
  m_pIcon = new CControlUI;
  m_pIcon->SetFixedWidth(48);
  m_pIcon->SetFixedHeight(48);
  m_pIcon->SetBkImage(m_sSkinImageFolder + u"msgbox/icon_right.png");
  row->Add(m_pIcon);
  AddStretch(row);
  return row;
}

CControlUI* ZMessageBoxDlg::CreateTextRow() {
  auto* row = new ZHorizontalBox;
  AddHorizontalSpace(row, 40);
  m_pText = new CRichEditUI;
  m_pText->SetName(u"ui_ctrl_label_messagebox_context");
  m_pText->SetWinStyle(ES_CENTER | ES_MULTILINE);
  m_pText->SetFont(3);
  m_pText->SetTextColor(0xFF888888);
  row->Add(m_pText);
  AddHorizontalSpace(row, 40);
  return row;
}

CControlUI* ZMessageBoxDlg::CreateButtonRow() {
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(50);
  AddStretch(row);
  CString background = m_sSkinImageFolder + u"App/SysButton/btn_bkg_4.png";
  // OK and Cancel share one 100 × 70 background strip, normal on top and hot below, stretched with
  // 5-pixel corners; the hot frame doubles as pushed.
  CString normal = ImageAttribute(background, u"source='0,0,100,35' corner='5,5,5,5'");
  CString hot = ImageAttribute(background, u"source='0,35,100,70' corner='5,5,5,5'");
  CButtonUI* ok = CreateTextButton(u"CButtonUI_ZMessageBoxDlg_OK", u"确定", 0xFF888888, 3, 70, 30);
  ok->SetNormalImage(normal);
  ok->SetHotImage(hot);
  ok->SetPushedImage(hot);
  row->Add(ok);
  AddHorizontalSpace(row, 20);
  // Cancel sits in its own named box so Show can hide it with a single lookup.
  auto* cancelBox = new ZHorizontalBox;
  cancelBox->SetName(u"ui_ctrl_hlayout_messagebox_cancelhbox");
  cancelBox->SetFixedWidth(70);
  cancelBox->SetFixedHeight(30);
  CButtonUI* cancel = CreateTextButton(u"CButtonUI_ZMessageBoxDlg_CANCEL", u"取消", 0xFF888888, 3, 70, 30);
  cancel->SetNormalImage(normal);
  cancel->SetHotImage(hot);
  cancel->SetPushedImage(hot);
  cancelBox->Add(cancel);
  row->Add(cancelBox);
  AddStretch(row);
  return row;
}

void ZMessageBoxDlg::InitWindow() {
  if (m_pText == nullptr) return;
  m_pText->SetReadOnly(true);
  // Read-only and disabled, so the message can be neither edited nor take the focus from OK.
  m_pText->SetEnabled(false);
}

UINT ZMessageBoxDlg::Show(HWND parent, const CString& title, const CString& text, UINT flags, bool autoClose,
                          UINT autoCloseMs) {
  if (m_hWnd == nullptr) CreateHidden(parent, kBoxStyle);
  if (m_hWnd == nullptr) return 2;
  ::SetWindowText(m_hWnd, title);
  // Flags 0x10 show the error icon with OK only; 0x12 add Cancel.
  if ((flags & kMsgBoxCancel) == 0) {
    if (CControlUI* box = m_PaintManager.FindControl(u"ui_ctrl_hlayout_messagebox_cancelhbox")) box->SetVisible(false);
  }
  CString icon = IconFileFor(flags);
  // With no icon flag the whole icon row is hidden rather than leaving an empty 48-pixel gap.
  if (icon.IsEmpty()) {
    if (CControlUI* row = m_PaintManager.FindControl(u"ui_ctrl_hlayout_messagebox_icon")) row->SetVisible(false);
  } else if (m_pIcon != nullptr) {
    m_pIcon->SetBkImage(m_sSkinImageFolder + icon);
  }
  if (m_pText != nullptr) m_pText->SetText(text);
  // Return answers OK at once, as the box's first button.
  if (CControlUI* ok = m_PaintManager.FindControl(u"CButtonUI_ZMessageBoxDlg_OK")) ok->SetFocus();
  // Any earlier auto-close timer is killed first, so the countdown starts from this call.
  if (autoClose) {
    ::KillTimer(m_hWnd, kAutoCloseTimerId);
    ::SetTimer(m_hWnd, kAutoCloseTimerId, autoCloseMs, nullptr);
  }
  CenterWindow();
  return ShowModal();
}

LRESULT ZMessageBoxDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_TIMER) {
    bool handled = true;
    return OnTimer(uMsg, wParam, lParam, handled);
  }
  // Esc answers as the close button does.
  if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
    Close(2);
    return 0;
  }
  LRESULT result = 0;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
}

LRESULT ZMessageBoxDlg::OnTimer(UINT, WPARAM wParam, LPARAM, bool&) {
  // The timer is killed before closing so it fires only once.
  if (static_cast<UINT>(wParam) == kAutoCloseTimerId) {
    ::KillTimer(m_hWnd, kAutoCloseTimerId);
    Close(2);
  }
  return 0;
}

void ZMessageBoxDlg::Notify(TNotifyUI& msg) {
  // Every click ends here, so the base class's btnClose and btnMin handling never runs for this
  // box; other notifications go to the base.
  if (msg.sType == CString(DUI_MSGTYPE_CLICK)) {
    CString name = msg.pSender != nullptr ? msg.pSender->GetName() : CString();
    if (name == u"CButtonUI_ZMessageBoxDlg_Close" || name == u"CButtonUI_ZMessageBoxDlg_CANCEL") {
      Close(2);
    } else if (name == u"CButtonUI_ZMessageBoxDlg_OK") {
      Close(1);
    }
    return;
  }
  ZBaseDialog::Notify(msg);
}
