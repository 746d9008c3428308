/*
 * Shows a modal Qt message box whose icon and buttons come from the MB_ flags in `type`, and maps
 * the button chosen back to the ID values. The low four bits pick the buttons and the Escape
 * button, and bits 4 to 7 pick the icon. Unknown values fall back to OK alone and no icon.
 */
#include "setup_common/window/SetupMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <utility>

namespace {

QString ToQString(const CString& text) { return QString::fromUtf16(text.GetString(), text.GetLength()); }

QMessageBox::Icon IconOf(UINT type) {
  // For MB_YESNO | MB_ICONQUESTION, which is 0x24, 0x20 gives Question here and 0x04 gives Yes and
  // No in ButtonsOf.
  switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escape;
};

ButtonSet ButtonsOf(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case MB_YESNO: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    case MB_RETRYCANCEL: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel};
    default: return {QMessageBox::Ok, QMessageBox::Ok};
  }
}

// Any other button, Cancel included, answers IDCANCEL_BUTTON.
int AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Ok: return IDOK_BUTTON;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL_BUTTON;
  }
}

}  // namespace

int SetupMessageBox(const CString& text, const CString& title, UINT type) {
  ButtonSet set = ButtonsOf(type);
  QMessageBox box(IconOf(type), ToQString(title), ToQString(text), set.buttons);
  box.setEscapeButton(set.escape);
  // The desktop may not carry a Chinese translation of the buttons.
  const std::pair<QMessageBox::StandardButton, const char16_t*> texts[] = {{QMessageBox::Ok, u"确定"},
                                                                           {QMessageBox::Cancel, u"取消"},
                                                                           {QMessageBox::Retry, u"重试"},
                                                                           {QMessageBox::Yes, u"是"},
                                                                           {QMessageBox::No, u"否"}};
  for (const auto& [button, label] : texts) {
    // button() is null for a button that is not in the set, so only the buttons shown are
    // relabelled.
    if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromUtf16(label));
  }
  return AnswerOf(box.exec());
}
