#pragma once

// Answers the setup programs' message boxes in the window tests: closes each
// box as soon as it shows, keeping its title and texts, whether it ran on the
// GUI thread, and its picture as the test artifact `artifact`.

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <string>

#include "tests/support/GuiTestApp.h"

namespace setup_testing {

struct MessageBoxAnswerer {
  MessageBoxAnswerer() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      shown = box->windowTitle() + "|";
      for (QObject* child : box->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) shown += widget->property("text").toString();
      }
      onGuiThread = box->thread() == QApplication::instance()->thread();
      testing_support::SaveArtifact(testing_support::GrabScreenOf(box), artifact);
      ++answered;
      box->close();
    });
    timer.start(100);
  }
  QTimer timer;
  QString shown;
  bool onGuiThread = false;
  int answered = 0;
  std::string artifact = "setup_message_box";
};

}  // namespace setup_testing
