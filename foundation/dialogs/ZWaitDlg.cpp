/*
 * Shows a disabled, modal box with a loading animation and a text while a waited object works. A
 * timer polls the object and closes the box once it reports done, and HandleMessage refuses every
 * other close until then. Without a waited object the first tick closes it.
 */
#include "foundation/dialogs/ZWaitDlg.h"

#include "dui/controls/CLabelUI.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/images/ZGifControlUI.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowPlacement.h"

namespace {

constexpr DWORD kBoxStyle = 0x96C80000;

}  // namespace

ZWaitDlg::ZWaitDlg(const CString& text) : m_sText(text) { m_timer.sink = this; }

// The timer is stopped and its data cleared so no tick reaches a destroyed box.
ZWaitDlg::~ZWaitDlg() { ZTimer::StopAndClear(m_timer); }

void ZWaitDlg::InitWindowSize() {
  m_PaintManager.SetInitSize(200, 200);
  for (int size : {12, 14, 16}) m_PaintManager.AddFont(u"微软雅黑", size, false, false, false);
}

CControlUI* ZWaitDlg::CreateRootControl() {
  auto* root = new ZVerticalBox;
  root->SetBkColor(0xFFEEEEEE);
  root->SetBorderColor(0xFFCCCCCC);
  root->SetBorderSize(1);
  AddStretch(root);
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(60);
  AddStretch(row);
  auto* gif = new ZGifControlUI;
  gif->SetFixedWidth(60);
  gif->SetFixedHeight(60);
  gif->SetBkImage((CPaintManagerUI::GetInstancePath() + u"skin/Images1/loading/loadgif.gif").GetString());
  row->Add(gif);
  AddStretch(row);
  root->Add(row);
  AddVerticalSpace(root, 10);
  auto* label = new CLabelUI;
  label->SetFixedHeight(30);
  label->SetText(m_sText);
  label->SetFont(2);
  label->SetTextColor(0xFF0000FF);
  label->SetTextStyle(37);
  root->Add(label);
  AddStretch(root);
  return root;
}

UINT ZWaitDlg::Show(HWND parent, ZWaitableObj* waited) {
  if (m_hWnd == nullptr) CreateHidden(parent, kBoxStyle);
  // Without a window the box answers 0, the same value as a finished wait.
  if (m_hWnd == nullptr) return 0;
  m_pWaited = waited;
  ZTimer::Start(m_timer, 1);
  CenterWindow();
  ::EnableWindow(m_hWnd, false);
  return ShowModal();
}

void ZWaitDlg::OnTimer(UINT timerId, DWORD) {
  if (timerId != m_timer.id) return;
  if (m_pWaited != nullptr && !m_pWaited->IsDone()) return;
  // Set before Close so the WM_CLOSE check in HandleMessage lets this close through.
  m_taskEnded = true;
  ZTimer::Stop(m_timer);
  Close(0);
}

LRESULT ZWaitDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The caller goes on only once the task has ended: closing earlier would
  // hand it a task still running.
  if (uMsg == WM_CLOSE && m_pWaited != nullptr && !m_taskEnded) return 0;
  LRESULT result = 0;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result)) return result;
  return ZBaseDialog::HandleMessage(uMsg, wParam, lParam);
}
