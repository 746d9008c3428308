/*
 * Builds the installer's settings page and handles its clicks. The page holds the top panel, an
 * install button that stays disabled until the agreement box is ticked, a hidden options panel and
 * the agreement row. The options panel carries the folder edit, the browse button and three check
 * options. DoInit registers the page as a notifier with its paint manager, and the destructor
 * unregisters it. Browsing goes through a replaceable folder chooser. The options link switches
 * the window between 400 and 540 pixels high, shows or hides the panel, and switches the arrow and
 * the main window's shadow image.
 */
#include "installer/window/ZPage2.h"

#include "dui/controls/CEditUI.h"
#include "dui/window/CPaintManagerUI.h"
#include "installer/window/CLicenseAgreementWnd.h"
#include "installer/window/InstallFolderChoice.h"
#include "installer/window/InstallerParts.h"
#include "installer/window/ZMainFrame.h"
#include "platform/window/WindowPlacement.h"
#include "setup_common/config/CSetupProjectController.h"
#include "setup_common/window/SetupMessageBox.h"
#include "setup_common/window/SetupShadow.h"
#include "setup_common/window/SetupSkinImages.h"
#include "setup_common/window/SetupWindowParts.h"

namespace installer {

namespace {

constexpr int kClosedHeight = 400;
constexpr int kOpenHeight = 540;
// Replaceable through SetFolderChooser. A null chooser restores BrowseForFolder, so OnBrowse can
// always call it.
ZPage2::FolderChooser g_chooser = &BrowseForFolder;

void SetArrow(CButtonUI* button, const char16_t* file) {
  CString normal;
  // Both images are 16-pixel rows of the same file: row 0 is normal, and row 1 is hot and also
  // serves as pushed.
  normal.Format(u"file='%s' dest='2,4,18,20' source='0,0,16,16'", file);
  CString hot;
  hot.Format(u"file='%s' dest='2,4,18,20' source='0,16,16,32'", file);
  button->SetNormalImage(normal);
  button->SetHotImage(hot);
  button->SetPushedImage(hot);
}

CButtonUI* MakeLinkButton(const char16_t* name, const char16_t* text, int font, int width) {
  auto* link = new CButtonUI;
  link->SetName(name);
  link->SetText(text);
  link->SetFont(font);
  link->SetTextColor(0xFF2377E0);
  link->SetHotTextColor(0xFF4CB1FF);
  link->SetFixedWidth(width);
  return link;
}

}  // namespace

void ZPage2::SetFolderChooser(FolderChooser chooser) { g_chooser = chooser != nullptr ? chooser : &BrowseForFolder; }

ZPage2::ZPage2() {
  auto* page = new ZVerticalBox;
  page->Add(MakeTopPanel(CSetupProjectController::GetInstance()->GetBrandName()));
  page->Add(CreateButtonPanel());
  page->Add(CreateOptionsPanel());
  AddStretch(page);
  AddHLine(page, SetupLineStyle::Installer);
  page->Add(CreateAgreementRow());
  AddVerticalSpace(page, 13);
  Add(page);
}

ZPage2::~ZPage2() {
  // Unregisters from the manager remembered at DoInit, not from whatever m_pManager holds now.
  if (m_registeredWith != nullptr) m_registeredWith->RemoveNotifier(this);
}

void ZPage2::DoInit() {
  // Remembered even when null, so the destructor unregisters only from a manager the page was
  // added to.
  m_registeredWith = m_pManager;
  if (m_pManager != nullptr) m_pManager->AddNotifier(this);
}

CContainerUI* ZPage2::CreateButtonPanel() {
  CButtonUI* install = MakeInstallerButton(u"CButtonUI_立即安装", u"立即安装");
  // Installing stays disabled until OnAgreementChanged sees the agreement ticked.
  install->SetDisabledImage(SetupBlueButtonImage(75));
  install->SetEnabled(false);
  return MakeButtonPanel(install);
}

CContainerUI* ZPage2::CreateOptionsPanel() {
  auto* panel = new ZVerticalBox;
  panel->SetName(u"CContainerUI_自定义选项面板");
  panel->SetFixedHeight(140);
  // Hidden until ToggleOptionsPanel opens it. Its 140 height is what the window grows by, from 400
  // to 540.
  panel->SetVisible(false);
  auto* pathRow = new ZHorizontalBox;
  pathRow->SetFixedHeight(40);
  AddHorizontalSpace(pathRow, 50);
  auto* edit = new CEditUI;
  edit->SetName(u"CEditUI_安装路径");
  edit->SetFont(kFont12);
  edit->SetFixedHeight(30);
  edit->SetBkImage(u"file='edit.png' corner='100,10,200,20'");
  // The text keeps off the frame.
  edit->SetTextPadding(RECT{6, 0, 6, 0});
  // Starts as /opt/lumo.
  edit->SetText(DefaultInstallPath());
  pathRow->Add(edit);
  AddHorizontalSpace(pathRow, 10);
  auto* browse = new CButtonUI;
  browse->SetName(u"CButtonUI_浏览");
  browse->SetText(u"浏览");
  browse->SetFont(kFont12);
  browse->SetFixedWidth(100);
  browse->SetFixedHeight(30);
  browse->SetNormalImage(u"file='broBtn.png' source='0,0,70,24'");
  browse->SetHotImage(u"file='broBtn.png' source='0,24,70,48'");
  browse->SetPushedImage(u"file='broBtn.png' source='0,24,70,48'");
  pathRow->Add(browse);
  AddHorizontalSpace(pathRow, 50);
  panel->Add(pathRow);

  auto* linkRow = new ZHorizontalBox;
  linkRow->SetFixedHeight(40);
  AddHorizontalSpace(linkRow, 50);
  linkRow->Add(MakeCheckOption(u"COptionUI_建立桌面快捷方式", u"建立桌面快捷方式", 24, true));
  AddHorizontalSpace(linkRow, 40);
  linkRow->Add(MakeCheckOption(u"COptionUI_添加到快捷启动栏", u"添加到快捷启动栏", 24, false));
  AddHorizontalSpace(linkRow, 50);
  panel->Add(linkRow);

  auto* startRow = new ZHorizontalBox;
  startRow->SetFixedHeight(40);
  AddHorizontalSpace(startRow, 50);
  COptionUI* autoStart = MakeCheckOption(u"COptionUI_开机自动运行", u"开机自动启动", 25, false);
  // Unlike the two link options, this one is left-aligned, with its text moved 30 pixels right of
  // the box.
  autoStart->SetAttribute(u"align", u"left");
  autoStart->SetTextPadding(RECT{30, 1, 0, 0});
  startRow->Add(autoStart);
  AddStretch(startRow);
  panel->Add(startRow);
  return panel;
}

CContainerUI* ZPage2::CreateAgreementRow() {
  auto* row = new ZHorizontalBox;
  row->SetName(u"页面2协议许可条");
  row->SetFixedHeight(25);
  row->SetBkColor(0xFFFFFFFF);
  AddHorizontalSpace(row, 15);
  COptionUI* agree = MakeCheckOption(u"COptionUI_阅读并同意", u"阅读并同意", 24, false);
  agree->SetFixedWidth(100);
  agree->SetPadding(RECT{});
  agree->SetTextColor(0xFF666666);
  agree->SetAttribute(u"textpadding", u"15,1,0,0");
  agree->SetAttribute(u"align", u"center");
  row->Add(agree);
  AddHorizontalSpace(row, 5);
  CButtonUI* licence = MakeLinkButton(u"CButtonUI_软件许可使用协议", u"软件许可使用协议", kFont14Underlined, 150);
  licence->SetTextStyle(DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  row->Add(licence);
  AddStretch(row);
  CButtonUI* options = MakeLinkButton(u"CButtonUI_自定义选项", u"自定义选项", kFont14, 116);
  options->SetFixedHeight(25);
  SetArrow(options, u"down.png");
  row->Add(options);
  AddHorizontalSpace(row, 20);
  return row;
}

void ZPage2::Notify(TNotifyUI& msg) {
  // The page hears every notification of the window, so the sender's name selects its own
  // controls, and a message without a sender is skipped.
  if (msg.pSender == nullptr) return;
  const CString name = msg.pSender->GetName();
  if (msg.sType == CString(DUI_MSGTYPE_CLICK)) {
    if (name == u"CButtonUI_浏览") OnBrowse();
    if (name == u"CButtonUI_软件许可使用协议") ShowLicenseWindow();
    if (name == u"CButtonUI_自定义选项") ToggleOptionsPanel();
  } else if (msg.sType == CString(DUI_MSGTYPE_SELECTCHANGED) && name == u"COptionUI_阅读并同意") {
    OnAgreementChanged();
  }
}

CString ZPage2::GetInstallFolder() {
  CControlUI* edit = FindSubControl(u"CEditUI_安装路径");
  // Empty when the edit is missing. A typed text is returned as it stands, without the blank check
  // OnBrowse applies.
  return edit != nullptr ? edit->GetText() : CString();
}

void ZPage2::OnBrowse() {
  CString chosen = g_chooser(u"选择安装路径");
  // Cancelling returns an empty text and keeps the current folder.
  if (chosen.IsEmpty()) return;
  chosen.Trim();
  // After trimming, for example "/home/a b" has a blank past index 0, so the message is shown and
  // the edit falls back to /opt/lumo.
  if (HasBlankAfterFirst(chosen)) {
    SetupMessageBox(chosen + u" 该安装路径包括有空格，请换路径", CString(), MB_OK);
    chosen = DefaultInstallPath();
  }
  if (CControlUI* edit = FindSubControl(u"CEditUI_安装路径")) edit->SetText(chosen);
}

void ZPage2::OnAgreementChanged() {
  auto* agree = static_cast<COptionUI*>(FindSubControl(u"COptionUI_阅读并同意"));
  CControlUI* install = FindSubControl(u"CButtonUI_立即安装");
  // Each change of the agreement box makes the button match it; a missing control leaves the
  // button as it is.
  if (agree != nullptr && install != nullptr) install->SetEnabled(agree->IsSelected());
}

void ZPage2::ShowLicenseWindow() {
  CLicenseAgreementWnd licence;
  // Modal: returns once the licence window closes, and the window goes with the local object.
  licence.Open(m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr);
}

void ZPage2::ToggleOptionsPanel() {
  if (m_pManager == nullptr) return;
  RECT rc{};
  ::GetWindowRect(m_pManager->GetPaintWindow(), &rc);
  CControlUI* panel = FindSubControl(u"CContainerUI_自定义选项面板");
  auto* toggle = static_cast<CButtonUI*>(FindSubControl(u"CButtonUI_自定义选项"));
  // The window's current height decides the state. Above 400 means the panel is open, so this
  // click closes it, and 400 or less opens it.
  const bool open = rc.bottom - rc.top > kClosedHeight;
  // The width is kept; only the height switches.
  HoldSetupWindowSize(*m_pManager, rc.right - rc.left, open ? kClosedHeight : kOpenHeight);
  if (panel != nullptr) panel->SetVisible(!open);
  if (toggle != nullptr) SetArrow(toggle, open ? u"down.png" : u"up.png");
  // The shadow image changes only while the main window exists.
  if (Velnix::CShadowWindow* shadow = TheMainShadow()) {
    SetSetupShadowImage(*shadow, open ? u"shadow_bk1.png" : u"shadow_bk2.png");
  }
}

}  // namespace installer
