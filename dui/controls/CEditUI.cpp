/*
 * Keeps the field's text in m_sText and paints it through the label, with a QLineEdit over the
 * control only while editing. StartEditing builds that editor on the paint manager's widget and
 * copies the font, length limit, echo mode, colour and text into it. It also forwards each user
 * edit back to m_sText with a textchanged notification. StopEditing copies the final text, caret
 * and selection back and disposes of the editor. Focus changes, presses, hiding and disabling
 * drive those two calls, and SetPos keeps the editor over the padded text rectangle.
 */
#include "dui/controls/CEditUI.h"

#include <QLineEdit>
#include <QWidget>

#include "dui/render/ImageAttribute.h"
#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"

namespace {

QString ToQString(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }

CString FromQString(const QString& s) {
  // Lengths are counted in UTF-16 code units on both sides, so surrogate pairs pass through
  // unchanged.
  return CString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}

QString ColorName(DWORD argb) { return CRenderEngine::Color(argb).name(QColor::HexArgb); }

}  // namespace

CEditUI::CEditUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER; }

// m_editor is a QPointer, so an editor that is already gone gives null here and the delete does
// nothing.
CEditUI::~CEditUI() { delete m_editor.data(); }

const char16_t* CEditUI::GetClass() const { return u"EditUI"; }

void* CEditUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"Edit")) return this;
  return CLabelUI::GetInterface(name);
}

void CEditUI::SetText(const CString& text) {
  m_sText = text;
  // The open editor is written only when its text differs, so setting the text it already shows
  // does not reset the editor.
  if (m_editor && FromQString(m_editor->text()) != text) m_editor->setText(ToQString(text));
  Invalidate();
}

void CEditUI::SetEnabled(bool enable) {
  CControlUI::SetEnabled(enable);
  if (!IsEnabled()) {
    m_uEditState = 0;
    StopEditing();
  }
}

void CEditUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  if (!IsVisible()) StopEditing();
}

void CEditUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  if (!IsVisible()) StopEditing();
}

void CEditUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  PlaceEditor();
}

void CEditUI::SetMaxChar(UINT max) {
  m_uMaxChar = max;
  if (m_editor) m_editor->setMaxLength(static_cast<int>(max));
}

void CEditUI::SetReadOnly(bool readOnly) {
  m_bReadOnly = readOnly;
  if (m_editor) m_editor->setReadOnly(readOnly);
  Invalidate();
}

void CEditUI::SetPasswordMode(bool password) {
  if (m_bPasswordMode == password) return;
  m_bPasswordMode = password;
  if (m_editor) m_editor->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
  Invalidate();
}

CString CEditUI::DisplayText() const {
  if (!m_bPasswordMode) return m_sText;
  // One password character is shown per UTF-16 unit: a text of five units paints five characters.
  return CString(m_cPasswordChar, m_sText.GetLength());
}

void CEditUI::PlaceEditor() {
  if (!m_editor) return;
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.top += m_rcTextPadding.top;
  rc.right -= m_rcTextPadding.right;
  rc.bottom -= m_rcTextPadding.bottom;
  // Width and height are at least 1, so padding larger than the control never gives the editor a
  // zero or negative size.
  m_editor->setGeometry(rc.left, rc.top, std::max(1, RectWidth(rc)), std::max(1, RectHeight(rc)));
}

void CEditUI::StartEditing(bool givenBack) {
  // No second editor is made while one exists, and a field that is read-only, disabled, hidden or
  // without a manager never gets one.
  if (m_editor || m_pManager == nullptr || m_bReadOnly || !IsEnabled() || !IsVisible()) return;
  QWidget* host = m_pManager->GetPaintWidget();
  if (host == nullptr) return;
  auto* editor = new QLineEdit(host);
  m_editor = editor;
  editor->setFrame(false);
  editor->setFont(m_pManager->GetFont(m_iFont));
  // A limit of 0 is taken as unset here and gives 32767, QLineEdit's own default.
  editor->setMaxLength(m_uMaxChar > 0 ? static_cast<int>(m_uMaxChar) : 32767);
  editor->setEchoMode(m_bPasswordMode ? QLineEdit::Password : QLineEdit::Normal);
  // A text colour of 0 falls back to the manager's default; the background is transparent so the
  // control's own painting shows through.
  DWORD color = m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultFontColor();
  editor->setStyleSheet(
      QStringLiteral("QLineEdit{background:transparent;border:none;color:%1;}").arg(ColorName(color)));
  if (m_uTextStyle & DT_CENTER) editor->setAlignment(Qt::AlignCenter);
  editor->setText(ToQString(m_sText));
  // Only user edits emit textEdited, so SetText copying a value into the editor updates neither
  // m_sText through this path nor sends textchanged.
  QObject::connect(editor, &QLineEdit::textEdited, [this](const QString& text) {
    m_sText = FromQString(text);
    if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
  });
  QObject::connect(editor, &QLineEdit::returnPressed, [this] {
    if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
  });
  PlaceEditor();
  editor->show();
  editor->setFocus(Qt::MouseFocusReason);
  // The caret and selection saved by the last StopEditing are restored only when focus was given
  // back; -1 means no caret has been saved yet and -1 for the start means there was no selection.
  // Otherwise the field selects all text or puts the caret at the end.
  if (givenBack && m_iCaretAtStop >= 0) {
    editor->setCursorPosition(m_iCaretAtStop);
    if (m_iSelStartAtStop >= 0) editor->setSelection(m_iSelStartAtStop, m_iSelLengthAtStop);
  } else if (m_bAutoSelAll) {
    editor->selectAll();
  } else {
    editor->end(false);
  }
  Invalidate();
}

void CEditUI::StopEditing() {
  if (!m_editor) return;
  QLineEdit* editor = m_editor.data();
  // The pointer is cleared first, so IsEditing is already false while the values are read back and
  // the repaint draws the label text; deleteLater leaves the deletion to the event loop.
  m_editor.clear();
  m_sText = FromQString(editor->text());
  m_iCaretAtStop = editor->cursorPosition();
  m_iSelStartAtStop = editor->selectionStart();
  // The selection length is in UTF-16 units of the selected text, and is 0 when nothing is
  // selected.
  m_iSelLengthAtStop = static_cast<int>(editor->selectedText().size());
  editor->hide();
  editor->deleteLater();
  // Keyboard focus goes back to the paint widget the editor sat on.
  if (m_pManager != nullptr && m_pManager->GetPaintWidget() != nullptr) m_pManager->GetPaintWidget()->setFocus();
  Invalidate();
}

void CEditUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      CLabelUI::DoEvent(event);
      // The base handles focus first, so the focused state is set before the editor opens;
      // kFocusGivenBack in wParam asks for the saved caret and selection.
      StartEditing(event.wParam == kFocusGivenBack);
      return;
    case UIEVENT_KILLFOCUS:
      // The editor is closed before the base sees the lost focus, so m_sText is already final when
      // it does.
      StopEditing();
      CLabelUI::DoEvent(event);
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      // A press opens the editor even without focus; presses, moves and releases are never passed
      // on to the label.
      if (IsEnabled()) StartEditing();
      return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_MOUSEMOVE: return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) m_uEditState |= UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_uEditState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default: CLabelUI::DoEvent(event);
  }
}

void CEditUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  CString v(value != nullptr ? value : u"");
  if (n == u"readonly") {
    SetReadOnly(ParseBoolText(value));
  } else if (n == u"password") {
    SetPasswordMode(ParseBoolText(value));
  } else if (n == u"maxchar") {
    // The limit is read as the first number of a rectangle text, and negative values become 0.
    SetMaxChar(static_cast<UINT>(std::max(0, dui::ParseRectText(v).left)));
  } else if (n == u"autoselall") {
    SetAutoSelAll(ParseBoolText(value));
  } else if (n == u"normalimage") {
    SetNormalImage(v);
  } else if (n == u"hotimage") {
    SetHotImage(v);
  } else if (n == u"focusedimage") {
    SetFocusedImage(v);
  } else if (n == u"disabledimage") {
    SetDisabledImage(v);
  } else if (n == u"nativebkcolor") {
    SetNativeEditBkColor(ParseColorText(value));
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

void CEditUI::PaintStatusImage(HDC hDC) {
  const CString* image = &m_sNormalImage;
  // The disabled, focused and hot images are tried in that order, each only when set. If the
  // chosen image fails to draw, the normal one is drawn instead. For example, a focused field
  // whose focused image fails to load shows the normal image.
  if (!IsEnabled() && !m_sDisabledImage.IsEmpty()) {
    image = &m_sDisabledImage;
  } else if (IsFocused() && !m_sFocusedImage.IsEmpty()) {
    image = &m_sFocusedImage;
  } else if ((m_uEditState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) {
    image = &m_sHotImage;
  }
  if (!image->IsEmpty() && !DrawImage(hDC, *image) && image != &m_sNormalImage && !m_sNormalImage.IsEmpty()) {
    DrawImage(hDC, m_sNormalImage);
  }
}

void CEditUI::PaintText(HDC hDC) {
  if (IsEditing()) return;  // the typing field shows the text
  DrawLabelText(hDC, DisplayText(), CurrentTextColor());
}
