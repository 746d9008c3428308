/*
 * Drives the login window. InitWindowSize and InitWindow make it a full-screen popup, register the
 * hot key and install the keyboard lock, and Notify and HandleMessage route clicks, Return, close
 * and hot-key messages to the step handlers. OnSearch checks the saved address, the clock and the
 * connection, then fetches the student on a worker thread under the wait window; OnConfirmLogin
 * compares the two typed numbers and runs the main window. Network calls go through ZExecutor
 * tasks that the UI thread waits on, so each result is complete before it is read. Closing is
 * funnelled through RequestExit and the exit-password dialog.
 */
#include "client/login/ZLoginDlg.h"

#include "client/common/ClientMessageBox.h"
#include "client/common/ClientMessages.h"
#include "client/common/SkinImage.h"
#include "client/common/StartupPhases.h"
#include "client/exitdlg/ZCloseDlg.h"
#include "client/executor/ZExecutor.h"
#include "client/keyboard/HotKey.h"
#include "client/keyboard/KeyboardHook.h"
#include "client/mainframe/MainFrameLauncher.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/session/SessionLogin.h"
#include "client/session/StudentFolders.h"
#include "client/session/ZUser.h"
#include "client/settings/ProxyConfig.h"
#include "dui/UIlib.h"
#include "foundation/controls/ZEditUI.h"
#include "foundation/dialogs/ZMessageBoxDlg.h"
#include "foundation/dialogs/ZWaitDlg.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/FolderCopy.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextHelpers.h"
#include "foundation/util/TimeAndIds.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowPlacement.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char16_t* kWaitText = u"正在载入，请稍等";

void Log(const char16_t* text) { TheLogFile().WriteLine(text); }

bool IsNotification(const TNotifyUI& msg, const char16_t* type) { return msg.sType == CString(type); }

CString ConnectTask() { return ZProxyProtocol::GetInstance()->Connect(); }

CString UserInfoTask(CString number, sUserDetail& user) {
  return ZProxyProtocol::GetInstance()->GetUserInfo(number, user);
}

// Runs the connection test on a worker thread with the wait window over
// `owner`.
CString ConnectWithWaitWindow(HWND owner) {
  CString result;
  // The unary + turns the capture-less lambda into the plain function pointer that Run takes. task
  // is declared after result, so it is destroyed first, and its destructor joins the thread while
  // result still exists.
  ZExecutor<CString&> task;
  task.Run(
      +[](CString& out) { out = ConnectTask(); }, result);
  ZWaitDlg wait(kWaitText);
  wait.Show(owner, &task);
  task.Wait();
  return result;
}

// True when the folder holds any file or folder. The downloaded packages are
// files directly in the data folder, so a listing of sub-folders alone would
// leave them in place.
bool FolderHasEntries(const CString& folder) {
  // A folder that cannot be opened counts as empty, so the hot key then does nothing.
  std::error_code error;
  std::filesystem::directory_iterator it(text::Utf8FromCString(folder), error);
  return !error && it != std::filesystem::directory_iterator();
}

}  // namespace

ZLoginDlg::ZLoginDlg(StartupPhases* phases) : m_phases(phases) {}

ZLoginDlg::~ZLoginDlg() {
  // Uses the handle saved in InitWindow; the hot key is released only when its registration
  // succeeded.
  if (m_registeredWindow != nullptr) {
    TheUser().UnregisterWindow(m_registeredWindow);
    if (m_hotKeyRegistered) UnregisterHotKey(m_registeredWindow, kHotKeyId);
  }
}

void ZLoginDlg::InitWindowSize() {
  for (int size : {12, 14, 16, 20, 30, 32}) m_PaintManager.AddFont(u"微软雅黑", size, false, false, false);
  m_PaintManager.SetCaptionRect(RECT{0, 0, 0, 0});
  // Registered before InitWindow runs; a null window makes RegisterHotKey return false, and the
  // destructor then skips UnregisterHotKey.
  m_hotKeyRegistered = RegisterHotKey(m_hWnd, kHotKeyId, MOD_ALT, 73);
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  m_PaintManager.SetInitSize(width, height);
  m_PaintManager.SetMinInfo(width, height);
}

void ZLoginDlg::InitWindow() {
  m_registeredWindow = m_hWnd;
  TheUser().RegisterWindow(m_hWnd);
  FillServerIp();
  ::SetWindowLong(m_hWnd, GWL_STYLE, WS_POPUP);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), SWP_SHOWWINDOW);
  // Paired with ShowTaskbar(0) in RequestExit, which runs only after the exit password was
  // accepted.
  ShowTaskbar(1);
  winkill_install_hook(m_hWnd);
  // The student types the number at once.
  if (m_pNumberEdit != nullptr) m_pNumberEdit->SetFocus();
}

void ZLoginDlg::FillServerIp() {
  ZConfigInfo configInfo;  // saved when it goes, as every holder is
  sProxyConfig config = ReadProxyConfig();
  if (m_pAddressEdit != nullptr) m_pAddressEdit->SetText(config.ServerAPIIP);
}

void ZLoginDlg::Notify(TNotifyUI& msg) {
  CString name = msg.pSender != nullptr ? msg.pSender->GetName() : CString();
  if (IsNotification(msg, DUI_MSGTYPE_CLICK)) {
    if (name == u"btnClose") RequestExit();
    else if (name == u"CButtonUI_Search") OnSearch();
    else if (name == u"CButtonUI_Login") OnConfirmLogin();
    else if (name == u"CButtonUI_CancelAccount") OnCancelAccount();
    else if (name == u"CButtonUI_Proxy") ToggleProxyBar();
    else if (name == u"Login_CButtonUI_设置IP") OnSetServerIp();
    return;
  }
  if (IsNotification(msg, DUI_MSGTYPE_RETURN)) {
    if (name == u"CButtonUI_UserName") OnSearch();
    else if (name == u"Login_TextBox_ConfigName") OnConfirmLogin();
    return;
  }
  // Focus losses are swallowed here and never reach the base dialog.
  if (IsNotification(msg, DUI_MSGTYPE_KILLFOCUS)) return;
  // Posted rather than handled at once, so StartupPhases hears of the shown window from the
  // message loop after the base dialog has processed the init notification.
  if (IsNotification(msg, DUI_MSGTYPE_WINDOWINIT)) PostMessage(WM_LOGIN_SHOWN, 0, 0);
  ZBaseDialog::Notify(msg);
}

LRESULT ZLoginDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Only a close with wParam 0 asks for the exit password; RequestExit's own WM_CLOSE carries −1
  // and goes on to the base dialog.
  if (uMsg == WM_CLOSE && wParam == 0) {
    RequestExit();
    return 0;
  }
  if (uMsg == WM_HOTKEY) {
    OnHotKey(lParam);
    return 0;
  }
  if (uMsg == WM_LOGIN_SHOWN) {
    if (m_phases != nullptr) m_phases->LoginShown();
    return 0;
  }
  return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
}

LRESULT ZLoginDlg::OnSysCommand(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  // Every system command counts as handled, so commands other than minimize, restore and close do
  // nothing.
  bHandled = true;
  // The low four bits of a system command are reserved by Windows, so they are masked off before
  // comparing.
  WPARAM command = wParam & 0xFFF0;
  if (command == SC_MINIMIZE || command == SC_RESTORE) {
    PostMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  } else if (command == SC_CLOSE) {
    RequestExit();
  }
  return 0;
}

void ZLoginDlg::ShowStep(int step) {
  if (m_pFirstStep != nullptr) m_pFirstStep->SetVisible(step == 1);
  if (m_pSecondStep != nullptr) m_pSecondStep->SetVisible(step == 2);
  if (m_pPictureBox != nullptr) {
    m_pPictureBox->SetBkImage(SkinImagePath(step == 1 ? u"fashion/login1.png" : u"fashion/login2.png"));
  }
  // Each step's number edit takes the keyboard.
  if (CControlUI* edit = step == 1 ? m_pNumberEdit : m_pConfirmEdit) edit->SetFocus();
}

bool ZLoginDlg::RunConnectionTest() {
  Log(u"OnSearch-ConnectTest-Start");
  CString result = ConnectWithWaitWindow(m_hWnd);
  Log(u"OnSearch-ConnectTest-End");
  return result == u"success";
}

void ZLoginDlg::OnSearch() {
  ZConfigInfo configInfo;
  Log(u"OnSearch-Start");
  // The search button stays disabled while the search runs; every return path below enables it
  // again.
  m_pSearchButton->SetEnabled(false);
  ZProxyProtocol::DeleteInstance();
  sProxyConfig config = ReadProxyConfig();
  if (config.ServerAPIIP.GetLength() < 7) {
    AfxMessageBox(u"配置不正确，请参考安装说明，正确配置监考服务的IP和端口！", MB_OK);
    m_pSearchButton->SetEnabled(true);
    return;
  }
  if (Time64() > INT_MAX) {
    AfxMessageBox(u"该电脑日期设置不正确，请更改日期设置！", MB_OK);
    m_pSearchButton->SetEnabled(true);
    return;
  }
  if (!RunConnectionTest()) {
    AfxMessageBox(CString(u"请确认监考机配置是否正确，当前访问的是") + ZProxyProtocol::GetApiBaseUrl(), MB_OK);
    m_pSearchButton->SetEnabled(true);
    return;
  }
  // m_studentNumber keeps the text untrimmed; only the copy sent to the server is trimmed.
  m_studentNumber = m_pNumberEdit->GetText();
  CString number = m_studentNumber;
  number.Trim();
  if (number.IsEmpty()) {
    m_pSearchButton->SetEnabled(true);
    // The digits the student types next belong in the field.
    m_pNumberEdit->SetFocus();
    return;
  }
  Log(u"OnSearch-getUserInfo-Start");
  sUserDetail user;
  CString result;
  {
    // The block ends the task and the wait window before user and result are read; both are
    // declared outside it, so the references outlive the call.
    ZExecutor<CString, sUserDetail&, CString&> task;
    task.Run(
        +[](CString n, sUserDetail& u, CString& out) { out = UserInfoTask(n, u); }, number, user, result);
    ZWaitDlg wait(kWaitText);
    wait.Show(m_hWnd, &task);
    task.Wait();
  }
  // A login status of "500" is checked before the call's own result and ends the search with the
  // exam-not-started message.
  if (user.loginStatus == u"500") {
    AfxMessageBox(u"考试未开始，请耐心等待", MB_OK);
    m_pSearchButton->SetEnabled(true);
    return;
  }
  if (result != u"success") {
    AfxMessageBox(result, MB_OK);
    m_pLoginButton->SetEnabled(false);
    m_pNameLabel->SetText(CString());
    m_pSearchButton->SetEnabled(true);
  } else {
    m_pNameLabel->SetText(user.realName);
    Log(u"OnSearch-getUserInfo-End");
    m_pSearchButton->SetEnabled(true);
    m_pLoginButton->SetEnabled(true);
    user.userIdText.Format(u"%d", user.userId);
    TheUser().SetLoggedInUser(user);
    ReportUserStatus();
    ShowStep(2);
  }
  Log(u"OnSearch-End");
}

void ZLoginDlg::OnConfirmLogin() {
  CString confirm = m_pConfirmEdit->GetText();
  CString number = m_pNumberEdit->GetText();
  confirm.Trim();
  number.Trim();
  // Both numbers are trimmed before comparing, and the confirmation is checked against the number
  // edit's current text, not against the searched number.
  if (confirm.IsEmpty() || confirm != number) {
    const char16_t* text = confirm.IsEmpty() ? u"请再次输入考号确认。" : u"两次输入的考号不一致，请仔细核对确认。";
    ShowClientMessage(m_hWnd, u"提示", text, 9);
    // The number is typed again where the box points to.
    m_pConfirmEdit->SetFocus();
    return;
  }
  // This text also blocks OnCancelAccount, which returns while the label shows it.
  m_pMessageLabel->SetText(kLoggingInText);
  m_pNumberEdit->SetEnabled(false);
  m_pLoginButton->SetEnabled(false);
  TheLogFile().WriteLine(CString(u"登录：") + m_studentNumber);
  MainFrameStart start;
  start.phases = m_phases;
  // Runs the main window modally, so the handler stays here while that window is open.
  RunMainFrameModal(start);
}

void ZLoginDlg::OnCancelAccount() {
  if (m_pMessageLabel->GetText() == kLoggingInText) return;
  m_pSearchButton->SetEnabled(true);
  ShowStep(1);
}

void ZLoginDlg::ToggleProxyBar() {
  // The click comes before the option changes its selection.
  m_pAddressRow->SetVisible(!m_pProxyOption->IsSelected());
}

void ZLoginDlg::OnSetServerIp() {
  CString address = m_pAddressEdit->GetText();
  address.Trim();
  std::vector<CString> parts = SplitString(address, u".");
  bool valid = parts.size() == 4;
  for (const CString& part : parts) valid = valid && IsValidIpOctet(part);
  if (!valid) {
    AfxMessageBox(u"IP地址输入不正确", MB_OK);
    return;
  }
  sProxyConfig config;
  config.ServerAPIIP = address;
  config.EnableProxy = 1;
  // Only the address is replaced; the port is kept from the saved configuration.
  config.ServerAPIPort = ReadProxyConfig().ServerAPIPort;
  WriteProxyConfig(config);
  if (ShowClientMessage(m_hWnd, u"提示", u"设置成功，需要现在连接一下试试吗？", 6) != IDOK) return;
  ZProxyProtocol::DeleteInstance();
  if (ConnectWithWaitWindow(m_hWnd) == u"success") {
    AfxMessageBox(u"连接成功，你现在可以开始登录啦。", MB_OK | MB_ICONINFORMATION);
  } else {
    AfxMessageBox(
        CString(u"请检查是否配置了正确的IP或监考机服务是否启动，当前访问的是") + ZProxyProtocol::GetApiBaseUrl(),
        MB_OK);
    m_pSearchButton->SetEnabled(true);
  }
}

void ZLoginDlg::RequestExit() {
  ZCloseDlg closeDlg;
  // Any result other than 1 keeps the login window open.
  if (closeDlg.ShowDialogModal(m_hWnd) != 1) return;
  ShowTaskbar(0);
  PostMessage(WM_CLOSE, static_cast<WPARAM>(-1), static_cast<LPARAM>(-1));
}

void ZLoginDlg::OnHotKey(LPARAM lParam) {
  // Following the WM_HOTKEY layout, the low word holds the modifiers and the high word the key;
  // other combinations are ignored.
  if ((lParam & 0xFFFF) != MOD_ALT || ((lParam >> 16) & 0xFFFF) != 73) return;
  // The student's own packages, backed up into the student's own folder of
  // Down; nobody else's are touched.
  const CString dataFolder = GetExamDataFolder();
  const CString downFolder = OwnDataFolder(DataFolder::Down);
  if (dataFolder.IsEmpty() || downFolder.IsEmpty() || !FolderHasEntries(dataFolder)) return;
  const CString backupFolder = downFolder + u"/res-backup/" + CreateGuidText();
  CDiskObject disk;
  disk.CreateDirectory(backupFolder);
  // Copied before the data folder is emptied, so the packages survive in the backup.
  CopyFolderTree(dataFolder, backupFolder);
  disk.EmptyDirectory(dataFolder);
  GetExamDataFolder();  // made again, empty, as the student's own
  AfxMessageBox(u"已成功执行资源初始化操作！", MB_OK);
}
