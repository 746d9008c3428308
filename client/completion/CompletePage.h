#pragma once

// CompletePage: the page the main window shows once the work has been
// submitted (tab 1 of its tab layout). It shows a card saying the exam is
// finished and, once started, asks the invigilator machine every 3000 ms
// whether the exam is over; when it is, it allows the exit and tells the main
// window to close. UI thread (its timer is a thread timer of the UI thread);
// the request itself runs on a worker of the page's own, so the window
// never waits for the invigilator machine.

#include "dui/core/CContainerUI.h"
#include "dui/core/UIDefs.h"
#include "foundation/task/BackgroundWork.h"
#include "foundation/timer/ZTimer.h"

class CompletePage : public CContainerUI, public INotifyUI, public IMessageFilterUI, public ITimer {
 public:
  static constexpr UINT kPollMs = 3000;
  // The exam status that means the exam is over.
  static constexpr int kExamOver = 203;

  CompletePage();
  ~CompletePage() override;

  const char16_t* GetClass() const override { return u"CompletePage"; }
  void DoInit() override;
  void Notify(TNotifyUI&) override {}
  LRESULT MessageHandler(UINT, WPARAM, LPARAM, bool&) override { return 0; }

  // Starts the status poll.
  void Start();
  void OnTimer(UINT timerId, DWORD time) override;

  // True from Start until the exam is over: waiting for the next poll or
  // for the answer of one.
  bool IsPolling() const { return m_timer.id != 0 || m_asking; }

 private:
  CControlUI* CreateCard();
  // The poll's answer, on the UI thread.
  void OnExamStatus(int status);

  ZTimer m_timer;
  CControlUI* m_pContent = nullptr;  // owned by the control tree
  bool m_registered = false;
  bool m_asking = false;
  BackgroundWork m_statusWork;  // last: its worker stops first
};
