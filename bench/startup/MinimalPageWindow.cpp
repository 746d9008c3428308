// The floor of the start-up and memory benchmarks: the least a Qt WebEngine
// program needs to show one of the exam pages. One frameless window at the
// given place on the screen, one view, the page loaded from its file; no
// page bridge, no profile of its own, no switches.
//
//   minimal_page_window <page.html> <x> <y> <width> <height>

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <page.html> <x> <y> <width> <height>\n", argv[0]);
    return 2;
  }
  // Qt WebEngine's views need contexts shared between their GL surfaces.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QWebEngineView view;
  view.setWindowFlag(Qt::FramelessWindowHint);
  view.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
  view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  view.show();
  return application.exec();
}
