/*
 * Builds the exit-password dialog's control tree in code and turns its notifications and keys into
 * one of two endings: CheckPassword closes with 1 after an accepted password, and Cancel closes
 * with 2. Both post WM_CLOSE with that value as wParam, which HandleMessage passes on to the base
 * dialog unchanged, while a close with wParam 0 first resets the exit state. The control names are
 * shared constants, so the builders and Notify match the same strings.
 */
#include "client/exitdlg/ZCloseDlg.h"

#include "client/common/ClientMessageBox.h"
#include "client/common/ExitState.h"
#include "client/session/ZUser.h"
#include "client/settings/ExitPassword.h"
#include "dui/UIlib.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/controls/ZEditUI.h"
#include "foundation/dialogs/CreateTextButton.h"
#include "platform/window/Messages.h"

namespace {

constexpr const char16_t* kPasswordEdit = u"CTextUI_ZCloseDlg_PWD";
constexpr const char16_t* kOkButton = u"CButtonUI_ZCloseDlg_OK";
constexpr const char16_t* kCancelButton = u"CButtonUI_ZCloseDlg_Cancel";

// A fixed 30-pixel-high row holding only a 30-pixel spacer; it pads the root box above the input
// row and again below it.
ZHorizontalBox* EmptyRow() {
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(30);
  AddHorizontalSpace(row, 30);
  return row;
}

}  // namespace

ZCloseDlg::ZCloseDlg() { SetExitState(kExitStateDialogOpen); }

ZCloseDlg::~ZCloseDlg() = default;

void ZCloseDlg::InitWindowSize() {
  m_PaintManager.SetInitSize(350, 250);
  m_PaintManager.SetMinInfo(350, 250);
  m_PaintManager.SetCaptionRect(RECT{0, 0, 0, 0});
  for (int size : {12, 14, 16, 20}) m_PaintManager.AddFont(u"微软雅黑", size, false, false, false);
}

CControlUI* ZCloseDlg::CreateRootControl() {
  auto* root = new ZVerticalBox;
  root->SetBkColor(0xFFEEEEEE);
  root->SetBorderColor(0xFFCCCCCC);
  root->SetBorderSize(1);
  AddVerticalSpace(root, 20);
  root->Add(EmptyRow());
  AddVerticalSpace(root, 10);
  root->Add(CreateInputRow());
  AddVerticalSpace(root, 25);
  root->Add(EmptyRow());
  AddStretch(root);
  AddHLine(0, root, 0xFFAAAAAA, 0);
  root->Add(CreateButtonRow());
  return root;
}

CControlUI* ZCloseDlg::CreateInputRow() {
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(40);
  AddStretch(row);
  AddHorizontalSpace(row, 20);
  auto* label = new CLabelUI;
  label->SetText(u"请输入退出码：      ");
  label->SetFixedWidth(120);
  label->SetFont(2);
  label->SetTextColor(0xFF333333);
  label->SetTextStyle(0x24);
  row->Add(label);
  m_pPassword = new ZEditUI;
  m_pPassword->SetName(kPasswordEdit);
  m_pPassword->SetPromptText(u"");
  m_pPassword->SetPasswordMode(true);
  m_pPassword->SetFixedWidth(140);
  m_pPassword->SetBorderSize(1);
  m_pPassword->SetBorderColor(0xFFAAAAAA);
  m_pPassword->SetFont(3);
  row->Add(m_pPassword);
  AddHorizontalSpace(row, 40);
  return row;
}

CControlUI* ZCloseDlg::CreateButtonRow() {
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(50);
  CButtonUI* ok = CreateTextButton(kOkButton, u"确定", 0xFF52CC8F, 2, 0, 0);
  ok->SetTextStyle(0x25);
  row->Add(ok);
  AddVLine(row);
  CButtonUI* cancel = CreateTextButton(kCancelButton, u"取消", 0xFF333333, 2, 0, 0);
  cancel->SetTextStyle(0x25);
  row->Add(cancel);
  return row;
}

void ZCloseDlg::InitWindow() {
  if (m_pPassword != nullptr) m_pPassword->SetFocus();
}

void ZCloseDlg::Notify(TNotifyUI& msg) {
  CString name = msg.pSender != nullptr ? msg.pSender->GetName() : CString();
  // A Return in the password edit checks the password and then still falls through to the base
  // dialog's Notify, unlike clicks, which stop here.
  if (msg.sType == CString(DUI_MSGTYPE_RETURN) && name == kPasswordEdit) {
    CheckPassword();
  } else if (msg.sType == CString(DUI_MSGTYPE_CLICK)) {
    if (name == kOkButton) {
      CheckPassword();
    } else if (name == kCancelButton) {
      Cancel();
    }
    return;
  }
  ZBaseDialog::Notify(msg);
}

void ZCloseDlg::CheckPassword() {
  CString typed = m_pPassword != nullptr ? m_pPassword->GetText() : CString();
  ZUser& user = TheUser();
  CString userId = user.GetUserId();
  // An empty user id means nobody has logged in; the exit state is then left as it is, whether the
  // password is accepted or not.
  bool loggedIn = !userId.IsEmpty();
  // The typed text is a secret: it is compared, never logged.
  if (IsExitPasswordAccepted(typed, userId, user.GetExitPassword())) {
    if (loggedIn) SetExitState(kExitStateAllowed);
    PostMessage(WM_CLOSE, 1, 0);
    return;
  }
  if (loggedIn) SetExitState(kExitStateNone);
  AfxMessageBox(u"请输入正确的退出密码！", MB_OK | MB_ICONINFORMATION);
}

void ZCloseDlg::Cancel() {
  SetExitState(kExitStateNone);
  PostMessage(WM_CLOSE, 2, 0);
}

LRESULT ZCloseDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
    Cancel();
    return 0;
  }
  // A close that came neither from CheckPassword nor from Cancel carries wParam 0, and it sets the
  // exit state to none before the base dialog handles it.
  if (uMsg == WM_CLOSE && wParam == 0) SetExitState(kExitStateNone);
  return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
}
