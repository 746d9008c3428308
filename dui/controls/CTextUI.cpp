/*
 * Lets a word-wrapping label report the height its text needs at the width it gets.
 */
#include "dui/controls/CTextUI.h"

#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"

CTextUI::CTextUI() { m_uTextStyle = DT_WORDBREAK; }

const char16_t* CTextUI::GetClass() const { return u"TextUI"; }

void* CTextUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Text")) return this;
  return CLabelUI::GetInterface(name);
}

SIZE CTextUI::EstimateSize(SIZE available) {
  // A fixed height or no manager uses the base estimate; else the text is measured at the fixed or
  // available width minus side padding.
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(available);
  int width = (m_cxyFixed.cx != 0 ? m_cxyFixed.cx : available.cx) - m_rcTextPadding.left - m_rcTextPadding.right;
  SIZE text = CRenderEngine::MeasureText(m_pManager->GetFont(m_iFont), m_sText, m_uTextStyle, width);
  return SIZE{m_cxyFixed.cx, text.cy + m_rcTextPadding.top + m_rcTextPadding.bottom};
}
