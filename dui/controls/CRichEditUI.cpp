/*
 * Keeps a text control in sync with a native QTextEdit child of the manager's paint widget. Until
 * DoInit creates the editor, setters only store state; CreateEditor then pushes it all through
 * ApplyToEditor, which every style, font, colour and text setter re-runs to rebuild the style
 * sheet and reset the text from m_sText. SetPos moves the editor over the inner rectangle and
 * shows it only while the control is visible and has area.
 */
#include "dui/controls/CRichEditUI.h"

#include <QScrollBar>
#include <QTextEdit>
#include <QTextOption>
#include <QWidget>

#include "dui/controls/NativeScrollBarSkin.h"
#include "dui/render/ImageAttribute.h"
#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"
#include "dui/window/WindowStyle.h"

namespace {

QString ToQString(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }

// A slim scroll bar in the skin's greys instead of the desktop's.
constexpr const char* kScrollBarStyle =
    "QScrollBar:vertical{background:transparent;width:8px;margin:0;}"
    "QScrollBar::handle:vertical{background:#C8C8C8;border-radius:4px;min-height:20px;}"
    "QScrollBar::handle:vertical:hover{background:#A0A0A0;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}";

}  // namespace

CRichEditUI::CRichEditUI() = default;

// QPointer turns null if Qt already destroyed the editor with its parent widget, so the delete
// then does nothing.
CRichEditUI::~CRichEditUI() { delete m_editor.data(); }

const char16_t* CRichEditUI::GetClass() const { return u"RichEditUI"; }

void* CRichEditUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"RichEdit")) return this;
  return CContainerUI::GetInterface(name);
}

CString CRichEditUI::GetText() const {
  // Before the editor exists the stored text is returned; afterwards the editor's plain text is,
  // so typed text is read from Qt and never copied back into m_sText.
  if (!m_editor) return m_sText;
  QString text = m_editor->toPlainText();
  return CString(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

void CRichEditUI::SetText(const CString& text) {
  m_sText = text;
  ApplyToEditor();
}

void CRichEditUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  if (m_editor) m_editor->setEnabled(enable);
}

void CRichEditUI::SetVisible(bool visible) {
  CContainerUI::SetVisible(visible);
  UpdateEditorVisibility();
}

void CRichEditUI::SetInternVisible(bool visible) {
  CContainerUI::SetInternVisible(visible);
  UpdateEditorVisibility();
}

void CRichEditUI::SetPos(RECT rc, bool needInvalidate) {
  CContainerUI::SetPos(rc, needInvalidate);
  if (!m_editor) return;
  RECT inner = InnerRect();
  m_editor->setGeometry(inner.left, inner.top, std::max(1, RectWidth(inner)), std::max(1, RectHeight(inner)));
  UpdateEditorVisibility();
}

void CRichEditUI::DoInit() { CreateEditor(); }

void CRichEditUI::CreateEditor() {
  // Creates at most one editor, and only once a manager with a paint widget exists.
  if (m_editor || m_pManager == nullptr || m_pManager->GetPaintWidget() == nullptr) return;
  auto* editor = new QTextEdit(m_pManager->GetPaintWidget());
  m_editor = editor;
  editor->setFrameShape(QFrame::NoFrame);
  editor->setAcceptRichText(false);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor->viewport()->setAutoFillBackground(false);
  editor->hide();
  ApplyToEditor();
  ApplyScrollBarDress();
}

void CRichEditUI::UpdateScrollBarPolicy() {
  if (!m_editor) return;
  // The bar is forced on only when WS_VSCROLL made a scroll bar and ES_DISABLENOSCROLL is set.
  m_editor->setVerticalScrollBarPolicy(
      m_pVerticalScrollBar && (m_lTwhStyle & ES_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void CRichEditUI::ApplyScrollBarDress() {
  if (!m_editor || !m_pVerticalScrollBar) return;
  NativeScrollBarSkin::Apply(m_editor->verticalScrollBar(), m_pVerticalScrollBar.get());
}

void CRichEditUI::ApplyToEditor() {
  if (!m_editor || m_pManager == nullptr) return;
  QTextEdit* editor = m_editor.data();
  editor->setFont(m_pManager->GetFont(m_iFont));
  editor->setReadOnly(m_bReadOnly);
  editor->setEnabled(IsEnabled());
  editor->setLineWrapMode((m_lTwhStyle & ES_MULTILINE) ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  // A text colour of 0 means the manager's default font colour.
  DWORD color = m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  QString name = CRenderEngine::Color(color).name(QColor::HexArgb);
  // The text keeps its colour when the field is disabled (a read-only message).
  // A dressed bar paints itself; the slim grey one is a style sheet.
  editor->setStyleSheet(QStringLiteral("QTextEdit{background:transparent;border:none;color:%1;}"
                                       "QTextEdit:disabled{color:%1;}")
                            .arg(name) +
                        (m_pVerticalScrollBar ? QString() : QString::fromLatin1(kScrollBarStyle)));
  UpdateScrollBarPolicy();
  editor->setPlainText(ToQString(m_sText));
  // ES_CENTER is tested first, so with both bits set the text is centred.
  Qt::Alignment alignment = (m_lTwhStyle & ES_CENTER)  ? Qt::AlignHCenter
                            : (m_lTwhStyle & ES_RIGHT) ? Qt::AlignRight
                                                       : Qt::AlignLeft;
  QTextOption option = editor->document()->defaultTextOption();
  option.setAlignment(alignment);
  editor->document()->setDefaultTextOption(option);
  editor->setPlainText(ToQString(m_sText));
}

void CRichEditUI::UpdateEditorVisibility() {
  if (!m_editor) return;
  m_editor->setVisible(IsVisible() && !IsRectEmpty(m_rcItem));
}

void CRichEditUI::SetWinStyle(DWORD style) {
  m_lTwhStyle = style;
  // Only sets read-only; a style without ES_READONLY leaves m_bReadOnly unchanged.
  if (style & ES_READONLY) m_bReadOnly = true;
  // The scroll bar is made once; a later style without WS_VSCROLL keeps it.
  if ((style & WS_VSCROLL) && !m_pVerticalScrollBar) {
    m_pVerticalScrollBar = std::make_unique<CScrollBarUI>();
    ApplyScrollBarDress();
  }
  ApplyToEditor();
}

void CRichEditUI::SetReadOnly(bool readOnly) {
  m_bReadOnly = readOnly;
  if (m_editor) m_editor->setReadOnly(readOnly);
}

void CRichEditUI::SetFont(int index) {
  m_iFont = index;
  ApplyToEditor();
}

void CRichEditUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  ApplyToEditor();
}

void CRichEditUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  if (n == u"readonly") {
    SetReadOnly(ParseBoolText(value));
  } else if (n == u"font") {
    SetFont(dui::ParseRectText(CString(value)).left);
  } else if (n == u"textcolor") {
    SetTextColor(ParseColorText(value));
  } else if (n == u"multiline") {
    SetWinStyle(ParseBoolText(value) ? (m_lTwhStyle | ES_MULTILINE) : (m_lTwhStyle & ~ES_MULTILINE));
  } else if (n == u"align") {
    CString v(value);
    // Clears both alignment bits first, so any value other than center or right leaves the text
    // left-aligned.
    DWORD style = m_lTwhStyle & ~(ES_CENTER | ES_RIGHT);
    if (v == u"center") style |= ES_CENTER;
    if (v == u"right") style |= ES_RIGHT;
    SetWinStyle(style);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}
