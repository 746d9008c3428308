/*
 * Creates the setup programs' QApplication and installs Qt's Chinese translation in its
 * constructor. The translator is a member, so it stays alive for as long as the application that
 * uses it.
 */
#include "setup_common/program/SetupApplication.h"

#include <QLibraryInfo>
#include <QLocale>

SetupApplication::SetupApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallQtChineseTranslation(m_qtTranslation);
}

bool InstallQtChineseTranslation(QTranslator& translator) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  // The copy the installation carries first: a classroom PC need not have
  // the system's translations.
  const QString folders[] = {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  for (const QString& folder : folders) {
    // Searches the installation's folder and then the system's, and stops at the first folder
    // where a qtbase file for the Chinese locale loads; a failed load in one folder moves on to
    // the next.
    if (translator.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      return QCoreApplication::installTranslator(&translator);
    }
  }
  return false;
}
