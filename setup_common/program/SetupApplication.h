#pragma once

// The Qt application object of a setup program. Qt's own dialogs (the
// folder chooser, the standard texts of the message boxes) speak Chinese,
// as the program does, whatever the desktop's language: Qt's Chinese
// translation is loaded from beside the program (where the installation
// puts it) or else from the system's Qt. GUI thread.

#include <QApplication>
#include <QTranslator>

class SetupApplication : public QApplication {
 public:
  SetupApplication(int& argc, char** argv);

 private:
  QTranslator m_qtTranslation;
};

// Loads Qt's Chinese translation into `translator` and installs it in the
// running application; false when no translation was found.
bool InstallQtChineseTranslation(QTranslator& translator);
