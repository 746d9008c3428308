// The control tree of the main window, one builder per part, and the
// switches from the device test to the exam pages and the completion page.

#include "client/mainframe/PMainFrame.h"

#include <algorithm>

#include "client/common/SkinImage.h"
#include "client/completion/CompletePage.h"
#include "client/session/ZUser.h"
#include "client/webpage/ZWebPage.h"
#include "dui/UIlib.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/netimg/ZNetImgUI.h"
#include "foundation/util/ModulePath.h"
#include "platform/window/WindowPlacement.h"

namespace {

CLabelUI* StudentLabel() {
  auto* label = new CLabelUI;
  label->SetFixedWidth(180);
  label->SetTextStyle(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  label->SetFont(2);
  label->SetPadding(RECT{30, 20, 0, 0});
  return label;
}

}  // namespace

CControlUI* PMainFrame::CreateRootControl() {
  auto* root = new ZHorizontalBox;
  root->Add(CreateMainColumn());
  root->Add(CreateCloseButtonRow());
  return root;
}

CControlUI* PMainFrame::CreateMainColumn() {
  auto* column = new ZVerticalBox;
  column->SetBkColor(0xFFFFFFFF);
  auto* host = new CControlUI;
  host->SetName(u"CControlUI_PMainFrame_Msg_Host");
  host->SetVisible(false);
  column->Add(host);
  column->Add(CreateTitleBar());
  auto* body = new ZHorizontalBox;
  body->Add(CreateStudentColumn());
  body->Add(CreateContentColumn());
  column->Add(body);
  return column;
}

CControlUI* PMainFrame::CreateTitleBar() {
  auto* bar = new ZHorizontalBox;
  bar->SetFixedHeight(50);
  bar->SetBkColor(0xFF51CC8C);
  auto* title = new ZNetImgUI(SkinImagePath(u"fashion/title.png"), CString());
  title->SetFixedWidth(277);
  title->SetFixedHeight(35);
  title->SetPadding(RECT{(GetSystemMetrics(SM_CXSCREEN) - 277) / 2, 8, 0, 0});
  bar->Add(title);
  return bar;
}

CControlUI* PMainFrame::CreateStudentColumn() {
  auto* column = new ZVerticalBox;
  column->SetFixedWidth(180);
  column->SetBkColor(0xFFF8F8F8);
  column->SetBorderSize(1);
  auto* avatar = new ZNetImgUI(SkinImagePath(u"fashion/avatar.png"), CString());
  // Drawn from its file, not through the picture cache: the cache keeps one
  // rendering per file, and the login window's is round on a white square,
  // which would stand on this grey column.
  avatar->SetCacheFlag(0);
  avatar->SetFixedWidth(140);
  avatar->SetFixedHeight(140);
  avatar->SetPadding(RECT{20, GetSystemMetrics(SM_CYSCREEN) / 5, 0, 0});
  column->Add(avatar);
  AddVerticalSpace(column, 25);
  m_pNameLabel = StudentLabel();
  m_pNumberLabel = StudentLabel();
  column->Add(m_pNameLabel);
  column->Add(m_pNumberLabel);
  ShowStudent();
  return column;
}

void PMainFrame::ShowStudent() {
  sUserDetail user = TheUser().GetUserDetail();
  // Of the session's two number texts the second is shown when it is set.
  CString number = user.studentNo.IsEmpty() ? TheUser().GetUserId() : user.studentNo;
  m_pNameLabel->SetText(CString(u"姓名：") + user.realName);
  m_pNumberLabel->SetText(CString(u"学号：") + number);
}

CControlUI* PMainFrame::CreateContentColumn() {
  auto* column = new ZVerticalBox;
  m_pContentColumn = column;
  column->Add(m_noticeBar.Create());
  column->Add(m_device.CreatePanel(GetModuleDir()));
  // A student from the command line skips the device test: its panel does
  // not show while the window asks for the student's works.
  if (m_commandLineStudent) m_device.panel->SetVisible(false);
  m_pTabLayout = new CTabLayoutUI;
  m_pTabLayout->SetPadding(RECT{0, 0, -1, -1});
  m_pTabLayout->SetFixedHeight(1);
  m_pTabLayout->SetBorderSize(0);
  m_pTabLayout->SetBkColor(0xFFFFFFFF);
  m_pWebPage = new ZWebPage;
  // The exam pages' place while the device test shows: their browser may be
  // made meanwhile, but shows only once the test is left (HideDeviceTest).
  m_pWebPage->GetBrowser()->SetDeferred(true);
  m_pageMedia.SetBrowser(m_pWebPage->GetBrowser());
  m_pTabLayout->Add(m_pWebPage);
  column->Add(m_pTabLayout);
  return column;
}

CControlUI* PMainFrame::CreateCloseButtonRow() {
  auto* row = new ZHorizontalBox;
  // Its right edge lies 1 pixel inside the window's, its top 1 pixel below.
  row->SetFloat(true);
  row->SetFixedXY(SIZE{-1, 1});
  row->SetFixedHeight(50);
  row->SetFixedWidth(40);
  auto* close = new CButtonUI;
  close->SetName(u"btnClose");
  close->SetFixedWidth(28);
  close->SetFixedHeight(28);
  close->SetToolTip(u"关闭");
  close->SetPadding(RECT{0, 11, 0, 0});
  CString image = SkinImagePath(u"TitleBar/close.png");
  CString hot = SkinImageAttribute(image, u"source='0,28,28,56'");
  close->SetNormalImage(SkinImageAttribute(image, u"source='0,0,28,28'"));
  close->SetHotImage(hot);
  close->SetPushedImage(hot);
  row->Add(close);
  AddHorizontalSpace(row, 5);
  return row;
}

void PMainFrame::HideDeviceTest() {
  int sidePadding = (GetSystemMetrics(SM_CXSCREEN) - 1020) / 2;
  if (m_device.headphoneRow != nullptr) {
    for (CControlUI* row :
         {static_cast<CControlUI*>(m_device.headphoneRow), static_cast<CControlUI*>(m_device.microphoneRow)}) {
      row->SetVisible(false);
      row->SetPadding(RECT{sidePadding, 30, 0, 0});
    }
  }
  m_device.panel->SetVisible(false);
  m_noticeBar.Hide();
  if (m_pTabLayout != nullptr) {
    m_pTabLayout->SetVisible(true);
    m_pTabLayout->SetFixedHeight(ExamPageHeight());
  }
  if (m_pWebPage != nullptr) m_pWebPage->GetBrowser()->SetDeferred(false);
}

// The exam pages keep one height from the end of the device test on: the
// media rows show and hide in room kept for them below the page. Growing the
// page back when a row hid moved its bottom buttons about 100 pixels down
// just after the page had shown them, and a click where they first showed
// was lost.
int PMainFrame::ExamPageHeight() {
  if (m_device.headphoneRow == nullptr || m_device.microphoneRow == nullptr) {
    return m_PaintManager.GetClientSize().cy - 60;
  }
  int rowHeight = std::max(m_device.headphoneRow->GetFixedHeight(), m_device.microphoneRow->GetFixedHeight());
  return m_contentHeight - rowHeight;
}

void PMainFrame::ShowCompletionPage() {
  AddCompletePage();
  HideDeviceTest();
  if (m_pTabLayout != nullptr) m_pTabLayout->SelectItem(1);
  m_pageMedia.LeavePages();
  if (m_pCompletePage != nullptr) m_pCompletePage->Start();
}

void PMainFrame::AddCompletePage() {
  if (m_pCompletePage != nullptr || m_pTabLayout == nullptr) return;
  m_pCompletePage = new CompletePage;
  m_pTabLayout->Add(m_pCompletePage);
}
