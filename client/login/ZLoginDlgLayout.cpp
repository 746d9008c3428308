// The control tree of the login window, one builder per panel.

#include "client/login/ZLoginDlg.h"

#include "client/common/SkinImage.h"
#include "dui/UIlib.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/controls/ZEditUI.h"
#include "foundation/netimg/ZNetImgUI.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/VersionText.h"
#include "platform/window/WindowPlacement.h"

namespace {

// The address option: its 20-pixel arrow, a gap and its text at the default
// 12-pixel font.
constexpr int kProxyOptionWidth = 160;

// Creates a label with the given text and font index; a colour of 0 leaves the label's default
// text colour in place.
CLabelUI* NewLabel(const CString& text, int font, DWORD color) {
  auto* label = new CLabelUI;
  label->SetText(text);
  label->SetFont(font);
  if (color != 0) label->SetTextColor(color);
  return label;
}

// The number edits of both steps look alike.
ZEditUI* NewNumberEdit(const CString& name, const CString& prompt, const CString& image) {
  // The edit floats at 0,0 inside the 260 x 45 holder from EditHolder, 10 pixels narrower than it.
  // It takes at most 20 characters. The skin image is 260 wide with two 45-pixel rows: the top row
  // when idle, the lower row when hot or focused.
  auto* edit = new ZEditUI;
  edit->SetName(name);
  edit->SetFloat(true);
  edit->SetFixedXY(SIZE{0, 0});
  edit->SetFixedWidth(250);
  edit->SetFixedHeight(45);
  edit->SetPromptText(prompt);
  edit->SetMaxChar(20);
  edit->SetFont(3);
  edit->SetDisabledTextColor(0xFF000000);
  edit->SetAutoSelAll(true);
  edit->SetNormalImage(SkinImageAttribute(image, u"source='0,0,260,45'"));
  edit->SetHotImage(SkinImageAttribute(image, u"source='0,45,260,90'"));
  edit->SetFocusedImage(SkinImageAttribute(image, u"source='0,45,260,90'"));
  return edit;
}

// Gives the floating edit a fixed 260 x 45 box in the layout, the size of one cell of its skin
// image.
CContainerUI* EditHolder(ZEditUI* edit) {
  auto* holder = new CContainerUI;
  holder->SetFixedWidth(260);
  holder->SetFixedHeight(45);
  holder->Add(edit);
  return holder;
}

// A height of 0 or less sets no fixed height, so the layout decides it. Rounded buttons get a 7 x
// 7 corner.
CButtonUI* NewImageButton(const CString& name, const CString& text, int font, int width, int height,
                          const CString& image, bool rounded) {
  auto* button = new CButtonUI;
  button->SetName(name);
  button->SetText(text);
  button->SetFont(font);
  if (rounded) button->SetBorderRound(SIZE{7, 7});
  button->SetFixedWidth(width);
  if (height > 0) button->SetFixedHeight(height);
  SetGreenButtonImages(button, image);
  return button;
}

}  // namespace

// The close box is added after the page, so it is drawn over it.
CControlUI* ZLoginDlg::CreateRootControl() {
  auto* root = new CContainerUI;
  root->Add(CreatePage());
  root->Add(CreateCloseBox());
  return root;
}

// The two stretches centre the picture box and the proxy bar vertically. The version label places
// itself by fixed screen coordinates.
CControlUI* ZLoginDlg::CreatePage() {
  auto* page = new ZVerticalBox;
  page->SetBkImage(SkinImagePath(u"fashion/bg.jpg"));
  AddStretch(page);
  page->Add(CreatePictureBox());
  page->Add(CreateProxyBar());
  AddStretch(page);
  page->Add(CreateVersionLabel());
  return page;
}

// The left padding centres the 1024-pixel box on the screen. For example, a 1920-pixel screen
// gives (1920 - 1024) / 2 = 448.
CControlUI* ZLoginDlg::CreatePictureBox() {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  auto* box = new ZVerticalBox;
  box->SetName(u"Login_ZVBox_BackImage_背景");
  box->SetFixedWidth(1024);
  box->SetFixedHeight(698);
  box->SetPadding(RECT{(screenWidth - 1024) / 2, 0, 0, 0});
  box->SetBkImage(SkinImagePath(u"fashion/login1.png"));
  // Kept so the dialog can reach the box after building it.
  m_pPictureBox = box;
  // The white 600 x 300 panel sits 220 pixels in and 330 down inside the picture. It stacks both
  // steps; the second step starts hidden, so only the first shows at first.
  auto* panel = new ZVerticalBox;
  panel->SetFixedWidth(600);
  panel->SetFixedHeight(300);
  panel->SetBkColor(0xFFFFFFFF);
  panel->SetPadding(RECT{220, 330, 0, 0});
  panel->Add(CreateFirstStep());
  auto* secondHolder = new ZVerticalBox;
  secondHolder->SetFixedWidth(600);
  secondHolder->SetFixedHeight(300);
  secondHolder->Add(CreateSecondStep());
  panel->Add(secondHolder);
  box->Add(panel);
  return box;
}

CControlUI* ZLoginDlg::CreateFirstStep() {
  auto* step = new ZVerticalBox;
  step->SetName(u"Login_ZVBox_FirstStep_第一步");
  // The row is 45 high, then 60 of padding, then the 45-pixel button, which makes 150 of the
  // step's 165.
  step->SetPadding(RECT{50, 80, 0, 0});
  step->SetFixedHeight(165);
  m_pFirstStep = step;
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(45);
  // A 30-pixel space, the 130-pixel label and the 260-pixel holder make the row 420 wide.
  AddHorizontalSpace(row, 30);
  CLabelUI* label = NewLabel(u"请输入考号：", 3, 0xFF47CC79);
  label->SetFixedWidth(130);
  label->SetFixedHeight(45);
  row->Add(label);
  // The first step's number edit, kept so its entry can be read later.
  m_pNumberEdit = NewNumberEdit(u"CButtonUI_UserName", u"请输入考号", SkinImagePath(u"Login/idEdit.png"));
  row->Add(EditHolder(m_pNumberEdit));
  step->Add(row);
  m_pSearchButton =
      NewImageButton(u"CButtonUI_Search", u" 确 认 ", 3, 170, 45, SkinImagePath(u"Login/BtnBk.png"), true);
  // The padding sets the button 161 pixels from the step's left edge and 60 below the number row.
  m_pSearchButton->SetPadding(RECT{161, 60, 0, 0});
  step->Add(m_pSearchButton);
  return step;
}

CControlUI* ZLoginDlg::CreateSecondStep() {
  auto* step = new ZHorizontalBox;
  step->SetName(u"Login_ZVBox_SencodeStep_第二步");
  // Starts hidden; at first only the first step shows in the panel.
  step->SetVisible(false);
  step->SetPadding(RECT{0, 20, 0, 0});
  step->SetFixedWidth(600);
  step->SetFixedHeight(300);
  m_pSecondStep = step;
  auto* photoColumn = new ZVerticalBox;
  photoColumn->SetFixedWidth(180);
  // Starts with the skin's default avatar and an empty address. It is drawn as an ellipse, 146
  // pixels square, inside a column 180 pixels wide.
  m_pPhoto = new ZNetImgUI(SkinImagePath(u"fashion/avatar.png"), CString());
  m_pPhoto->SetEllipseDrawImage(true);
  m_pPhoto->SetFixedWidth(146);
  m_pPhoto->SetFixedHeight(146);
  m_pPhoto->SetPadding(RECT{0, 40, 20, 0});
  photoColumn->Add(m_pPhoto);
  step->Add(photoColumn);
  // The 180-pixel photo column and the 400-pixel form take 580 of the step's 600. The stretch
  // pushes the message label to the right end.
  step->Add(CreateSecondStepForm());
  AddStretch(step);
  // Starts empty with the window's default colour; kept so a message can be set on it.
  m_pMessageLabel = NewLabel(CString(), 3, 0);
  m_pMessageLabel->SetFixedHeight(30);
  m_pMessageLabel->SetTextStyle(37);
  step->Add(m_pMessageLabel);
  return step;
}

CControlUI* ZLoginDlg::CreateSecondStepForm() {
  auto* form = new ZVerticalBox;
  form->SetFixedWidth(400);
  // Shared look of the two green headings, both 400 wide.
  auto heading = [](const CString& text) {
    CLabelUI* label = NewLabel(text, 3, 0xFF40AF77);
    label->SetFixedWidth(400);
    label->SetTextStyle(4);
    return label;
  };
  form->Add(heading(u"请核对姓名："));
  AddVerticalSpace(form, 10);
  // The name starts empty and is kept for filling in.
  m_pNameLabel = NewLabel(CString(), 3, 0);
  m_pNameLabel->SetFixedWidth(400);
  m_pNameLabel->SetTextStyle(4);
  form->Add(m_pNameLabel);
  AddVerticalSpace(form, 10);
  form->Add(heading(u"请再次输入考生号："));
  AddVerticalSpace(form, 10);
  // Built exactly like the first step's number edit, so both entries look the same.
  m_pConfirmEdit = NewNumberEdit(u"Login_TextBox_ConfigName", u"考号", SkinImagePath(u"Login/idEdit.png"));
  form->Add(EditHolder(m_pConfirmEdit));
  AddVerticalSpace(form, 40);
  auto* buttons = new ZHorizontalBox;
  buttons->SetFixedHeight(40);
  CString image = SkinImagePath(u"Login/BtnBk.png");
  // Both buttons use the same image and are 150 wide with a 30-pixel gap. Only the confirm button
  // has rounded corners, and neither sets a height of its own.
  m_pLoginButton = NewImageButton(u"CButtonUI_Login", u"确定", 2, 150, 0, image, true);
  buttons->Add(m_pLoginButton);
  AddHorizontalSpace(buttons, 30);
  buttons->Add(NewImageButton(u"CButtonUI_CancelAccount", u"取消", 2, 150, 0, image, false));
  form->Add(buttons);
  return form;
}

CControlUI* ZLoginDlg::CreateProxyBar() {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  auto* bar = new ZVerticalBox;
  bar->SetName(u"Login_ZVerticalBox_ProxyBar");
  bar->SetFixedWidth(1024);
  bar->SetFixedHeight(70);
  bar->SetBkColor(0xFFFFFFFF);
  // The same centring as the picture box, so the bar lines up under it.
  bar->SetPadding(RECT{(screenWidth - 1024) / 2, 0, 0, 0});
  m_pProxyOption = new COptionUI;
  m_pProxyOption->SetName(u"CButtonUI_Proxy");
  // The arrow keeps its 20 x 20 at the left; the text follows it, so the
  // option is as wide as both.
  m_pProxyOption->SetFixedWidth(kProxyOptionWidth);
  m_pProxyOption->SetFixedHeight(20);
  m_pProxyOption->SetText(u"设置连接监考机的IP");
  m_pProxyOption->SetTextStyle(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The 26-pixel text padding leaves the 20-pixel arrow at the left plus a 6-pixel gap.
  m_pProxyOption->SetTextPadding(RECT{26, 0, 0, 0});
  CString arrow = SkinImagePath(u"Login/moreclass_arrow.png");
  // The arrow image's top 20 x 20 cell is drawn when the option is not selected. The cell starting
  // at y = 40 is drawn when it is selected.
  m_pProxyOption->SetNormalImage(SkinImageAttribute(arrow, u"source='0,0,20,20' corner='5,5,5,5' dest='0,0,20,20'"));
  m_pProxyOption->SetSelectedImage(SkinImageAttribute(arrow, u"source='0,40,20,60' corner='5,5,5,5' dest='0,0,20,20'"));
  bar->Add(m_pProxyOption);
  auto* row = new ZHorizontalBox;
  // The address row starts hidden and is kept in m_pAddressRow so it can be shown later.
  row->SetVisible(false);
  row->SetFixedHeight(45);
  m_pAddressRow = row;
  // Stretches on both sides centre the 80-pixel label, the 180-pixel edit and the 60-pixel button,
  // 320 pixels in all.
  AddStretch(row);
  CLabelUI* label = NewLabel(u"监考机IP：", 1, 0xFF333333);
  label->SetFixedWidth(80);
  label->SetTextStyle(0x24);
  row->Add(label);
  m_pAddressEdit = new ZEditUI;
  m_pAddressEdit->SetName(u"Login_CEditUI_IP地址");
  m_pAddressEdit->SetFixedWidth(180);
  m_pAddressEdit->SetFixedHeight(30);
  m_pAddressEdit->SetFont(2);
  m_pAddressEdit->SetBorderSize(1);
  m_pAddressEdit->SetBorderColor(0xFFAAAAAA);
  row->Add(m_pAddressEdit);
  auto* set = new CButtonUI;
  set->SetName(u"Login_CButtonUI_设置IP");
  set->SetText(u"设置");
  set->SetFont(1);
  set->SetFixedWidth(60);
  set->SetTextColor(0xFF0094D3);
  set->SetHotTextColor(0xFFFF8400);
  row->Add(set);
  AddStretch(row);
  bar->Add(row);
  return bar;
}

CControlUI* ZLoginDlg::CreateVersionLabel() {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The text is read from the version resource of a file in the module's folder.
  CLabelUI* label = NewLabel(GetVersionResourceText(GetModuleDir() + u"/Lumova", false), 0, 0xFFCCCCCC);
  label->SetFloat(true);
  // Floats at fixed screen coordinates: 70 pixels from the right edge and 25 from the bottom.
  label->SetFixedXY(SIZE{screenWidth - 70, screenHeight - 25});
  label->SetFixedWidth(130);
  label->SetFixedHeight(20);
  return label;
}

CControlUI* ZLoginDlg::CreateCloseBox() {
  auto* box = new ZHorizontalBox;
  // Its right edge lies 1 pixel inside the window's, its top 1 pixel below.
  box->SetFloat(true);
  box->SetFixedXY(SIZE{-1, 1});
  box->SetFixedWidth(120);
  box->SetFixedHeight(30);
  // The stretch and the 5-pixel space push the 30-pixel button to the right end of the 120-pixel
  // box.
  AddStretch(box);
  AddHorizontalSpace(box, 5);
  auto* close = new CButtonUI;
  close->SetName(u"btnClose");
  close->SetFixedWidth(30);
  close->SetFixedHeight(30);
  close->SetToolTip(u"关闭");
  CString image = SkinImagePath(u"Login/Close.png");
  // Close.png stacks three 28-pixel frames vertically: normal from y = 0, hot from y = 28 and
  // pushed from y = 56.
  close->SetNormalImage(SkinImageAttribute(image, u"source='0,0,28,28'"));
  close->SetHotImage(SkinImageAttribute(image, u"source='0,28,28,56'"));
  close->SetPushedImage(SkinImageAttribute(image, u"source='0,56,28,84'"));
  box->Add(close);
  return box;
}
