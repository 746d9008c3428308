#pragma once

// The floor of the page bridge benchmark: the plainest host round trip Qt
// offers. A bare QWebEngineView whose page calls a Qt WebChannel slot, which
// answers by running the page's function with runJavaScript; the page times
// each trip as the bridge's page does.

#include <QObject>
#include <QString>

#include <vector>

class QWebEnginePage;

class WebChannelEcho : public QObject {
  Q_OBJECT

 public:
  explicit WebChannelEcho(QWebEnginePage* page) : m_page(page) {}

  const QString& Report() const { return m_report; }

 public slots:
  // A trip's request: answered at once through the page's echo function.
  void ping(const QString& n);
  // The page's trips, as a JSON array of milliseconds.
  void report(const QString& trips);

 signals:
  void reported();

 private:
  QWebEnginePage* m_page;
  QString m_report;
};

// Runs `trips` WebChannel round trips in a view of its own and returns each
// trip's milliseconds; empty when the page gave no report within two minutes.
std::vector<double> MeasureWebChannelTrips(int trips);
