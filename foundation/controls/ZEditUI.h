#pragma once

// An edit with a prompt: while it holds no text it shows the prompt (in the
// default font colour, readable even in password mode), and the prompt never
// counts as text. Focus clears the prompt; leaving with only blanks puts it
// back.

#include "dui/controls/CEditUI.h"

class ZEditUI : public CEditUI, public INotifyUI {
 public:
  ~ZEditUI() override;

  void SetPromptText(const CString& prompt);
  const CString& GetPromptText() const { return m_sPrompt; }

  CString GetText() const override;
  void SetText(const CString& text) override;
  void DoInit() override;
  void Notify(TNotifyUI& msg) override;
  void PaintText(HDC hDC) override;

 private:
  CString m_sPrompt;
};
