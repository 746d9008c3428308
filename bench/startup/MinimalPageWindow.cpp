// The floor of the start-up and memory benchmarks: the least a Qt WebEngine
// program needs to show one of the exam pages. One frameless window at the
// given place on the screen, one view, the page loaded from its file; no
// page bridge, no profile of its own, no switches. A script file given last
// runs in the page before the page's own scripts (a stand-in for what a host
// answers, so that a page that asks its host for data can show it).
//
//   minimal_page_window <page.html> <x> <y> <width> <height> [<script.js>]

#include <QApplication>
#include <QFile>
#include <QUrl>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: %s <page.html> <x> <y> <width> <height> [<script.js>]\n", argv[0]);
    return 2;
  }
  // Qt WebEngine's views need contexts shared between their GL surfaces.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QWebEngineView view;
  view.setWindowFlag(Qt::FramelessWindowHint);
  view.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  if (argc == 7) {
    QFile file(QString::fromLocal8Bit(argv[6]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", argv[6]);
      return 2;
    }
    QWebEngineScript script;
    script.setSourceCode(QString::fromUtf8(file.readAll()));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    view.page()->scripts().insert(script);
  }
  // The window is titled after its page, as a browser's window is.
  QObject::connect(view.page(), &QWebEnginePage::titleChanged, &view, &QWidget::setWindowTitle);
  view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  view.show();
  return application.exec();
}
