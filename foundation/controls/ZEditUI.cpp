/*
 * Keeps a prompt in the edit's own text while the user has entered nothing. The focus and
 * kill-focus notifications swap the prompt in and out, GetText hides it, and PaintText draws it
 * differently. The edit registers itself as a notifier of its paint manager in DoInit and removes
 * itself on destruction, so it sees its own focus messages only after initialisation.
 */
#include "foundation/controls/ZEditUI.h"

#include "dui/window/CPaintManagerUI.h"

namespace {

// Takes a copy because Trim changes the string in place.
bool IsBlank(CString text) { return text.Trim().IsEmpty(); }

}  // namespace

ZEditUI::~ZEditUI() {
  if (m_pManager != nullptr) m_pManager->RemoveNotifier(this);
}

void ZEditUI::SetPromptText(const CString& prompt) {
  m_sPrompt = prompt;
  if (IsBlank(m_sText)) CEditUI::SetText(m_sPrompt);
}

CString ZEditUI::GetText() const { return m_sText == m_sPrompt ? CString() : m_sText; }

void ZEditUI::SetText(const CString& text) { CEditUI::SetText(text.IsEmpty() ? m_sPrompt : text); }

void ZEditUI::DoInit() {
  CEditUI::DoInit();
  if (m_pManager != nullptr) m_pManager->AddNotifier(this);
}

void ZEditUI::Notify(TNotifyUI& msg) {
  if (msg.pSender != this) return;
  if (msg.sType == CString(DUI_MSGTYPE_SETFOCUS)) {
    if (m_sText == m_sPrompt) CEditUI::SetText(CString());
  } else if (msg.sType == CString(DUI_MSGTYPE_KILLFOCUS)) {
    if (IsBlank(m_sText)) CEditUI::SetText(m_sPrompt);
  }
}

void ZEditUI::PaintText(HDC hDC) {
  if (m_sText != m_sPrompt) {
    m_dwTextColor = 0xFF000000;
    CEditUI::PaintText(hDC);
    return;
  }
  // The prompt: default colour, and readable in a password edit.
  // Only for this paint: switching the mode through its setter would
  // repaint again.
  m_dwTextColor = 0;
  bool password = m_bPasswordMode;
  m_bPasswordMode = false;
  CEditUI::PaintText(hDC);
  m_bPasswordMode = password;
}
