/*
 * Builds the completion card and runs the exam-status poll. Start arms a thread timer. Each tick
 * stops the timer and asks on the page's background worker. The answer comes back on the UI thread
 * and either arms the timer again or allows the exit and sends WM_EXAM_CLOSE to the page's window.
 * m_asking covers the gap between the stopped timer and the answer, so IsPolling stays true.
 * DoInit registers the page with its paint manager once, and the destructor undoes only that
 * registration.
 */
#include "client/completion/CompletePage.h"

#include "client/common/SkinImage.h"

#include "client/common/ClientMessages.h"
#include "client/common/ExitState.h"
#include "client/proxy/ZProxyProtocol.h"
#include "dui/UIlib.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/log/CLogFile.h"
#include "foundation/netimg/ZNetImgUI.h"
#include "foundation/util/ModulePath.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

CompletePage::CompletePage() {
  m_timer.sink = this;
  SetBkColor(0xFFFEE2FF);
  auto* row = new ZHorizontalBox;
  auto* column = new ZVerticalBox;
  column->SetBkColor(0xFFFFFFFF);
  auto* content = new ZVerticalBox;
  content->SetBkImage(SkinImagePath(u"fashion/bg2.png"));
  content->Add(CreateCard());
  m_pContent = content;
  column->Add(content);
  row->Add(column);
  Add(row);
}

CompletePage::~CompletePage() {
  // The timer is stopped before the page unregisters and is torn down.
  ZTimer::StopAndClear(m_timer);
  if (m_registered && m_pManager != nullptr) {
    m_pManager->RemoveNotifier(this);
    m_pManager->RemoveMessageFilter(this);
  }
}

CControlUI* CompletePage::CreateCard() {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  auto* card = new ZVerticalBox;
  // Centres a 510 x 374 area on the screen. On a 1920 x 1080 screen the padding is ((1920 - 510) /
  // 2, (1080 - 374) / 2) = (705, 353).
  card->SetPadding(RECT{(screenWidth - 510) / 2, (screenHeight - 374) / 2, 0, 0});
  card->SetBkColor(0xFFFFFFFF);
  card->SetBorderSize(1);
  card->SetBorderColor(0xFFCCCCCC);
  card->SetFixedWidth(330);
  card->SetFixedHeight(374);
  card->SetBorderRound(SIZE{20, 20});
  auto* logo = new ZNetImgUI(SkinImagePath(u"TitleBar/lumo_logo.png"), CString());
  logo->SetFixedWidth(108);
  logo->SetFixedHeight(108);
  // A left padding of 111 centres the 108-wide logo in the 330-wide card: 111 + 108 + 111 = 330.
  logo->SetPadding(RECT{111, 55, 0, 0});
  card->Add(logo);
  AddVerticalSpace(card, 20);
  auto* label = new CLabelUI;
  label->SetText(u"考试完毕");
  label->SetFont(4);
  label->SetTextColor(0xFF000000);
  label->SetFixedWidth(128);
  label->SetPadding(RECT{111, 10, 0, 0});
  card->Add(label);
  return card;
}

void CompletePage::DoInit() {
  CContainerUI::DoInit();
  // m_registered makes a repeated DoInit a no-op and tells the destructor whether there is
  // anything to remove.
  if (m_pManager != nullptr && !m_registered) {
    m_pManager->AddNotifier(this);
    m_pManager->AddMessageFilter(this);
    m_registered = true;
  }
}

void CompletePage::Start() { ZTimer::Start(m_timer, kPollMs); }

void CompletePage::OnTimer(UINT timerId, DWORD) {
  // A zero id or another timer's id is ignored; only the armed poll timer goes on.
  if (timerId == 0 || timerId != m_timer.id) return;
  // The status is asked for on the page's worker: the window answers its
  // user (the close button, the exit dialog) whatever the network does. The
  // next poll is due 3000 ms after this one's answer, as before.
  ZTimer::Stop(m_timer);
  m_asking = true;
  m_statusWork.Run([this]() -> BackgroundWork::Answer {
    int status = 0;
    ZProxyProtocol::GetInstance()->GetExamStatus(status);
    // The status is captured by value into the answer, which the worker hands back to run on the
    // UI thread.
    return [this, status] { OnExamStatus(status); };
  });
}

void CompletePage::OnExamStatus(int status) {
  m_asking = false;
  // Any status other than 203 schedules the next poll. This includes the initial 0 if
  // GetExamStatus leaves it unset.
  if (status != kExamOver) {
    ZTimer::Start(m_timer, kPollMs);
    return;
  }
  TheLogFile().WriteLine(u"考试结束啦！");
  // The exit is allowed before the main window hears of it, so that its
  // close handling finds it allowed.
  SetExitState(kExitStateAllowed);
  // SendMessage returns only after the main window has handled WM_EXAM_CLOSE.
  if (m_pManager != nullptr) ::SendMessage(m_pManager->GetPaintWindow(), WM_EXAM_CLOSE, 0, 0);
}
