#pragma once

// The floor of the page bridge benchmark: the plainest host round trip Qt
// offers. A bare QWebEngineView whose page calls a Qt WebChannel slot, which
// answers by running the page's function with runJavaScript; the page times
// each trip as the bridge's page does.

#include <QObject>
#include <QString>
#include <QDir>

#include <memory>
#include <utility>
#include <vector>

class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

class WebChannelEcho : public QObject {
  Q_OBJECT

 public:
  explicit WebChannelEcho(QWebEnginePage* page) : m_page(page) {}

  // Waits in the application's own event loop (the test helpers' polling
  // loop would add its sleeps to the trips) for the page's next report;
  // empty when none came within `timeoutMs`.
  QString NextReport(int timeoutMs);

 public slots:
  // A trip's request: answered at once through the page's echo function.
  void ping(const QString& n);
  // The page's trips of one batch, as a JSON array of milliseconds, or
  // "ready" once its channel is connected.
  void report(const QString& trips);

 signals:
  void reported();

 private:
  QWebEnginePage* m_page;
  QString m_report;
};

// The floor's view with its page loaded, kept for batches of trips that the
// benchmark runs in turn with the bridge's.
class WebChannelFloor {
 public:
  WebChannelFloor();
  ~WebChannelFloor();

  // False when the page did not connect to its channel within a minute.
  bool Ready();
  QWebEnginePage* Page() const;
  // Runs `trips` round trips; each trip's milliseconds, empty when the page
  // gave no report within two minutes.
  std::vector<double> Run(int trips);

 private:
  // In the engine's home (testing_support::BrowserTestHome()), which goes
  // with it.
  QDir m_folder;
  // Kept on disk in `m_folder`, as the bridge's profile is kept in its
  // folder: an off-the-record profile's renderers are started differently.
  std::unique_ptr<QWebEngineProfile> m_profile;
  std::unique_ptr<QWebEngineView> m_view;
  std::unique_ptr<QWebChannel> m_channel;
  std::unique_ptr<WebChannelEcho> m_echo;
};
