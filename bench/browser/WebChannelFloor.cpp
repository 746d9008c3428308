#include "bench/browser/WebChannelFloor.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

const char* const kFloorPage = R"(<!DOCTYPE html><html><body><script>%1</script><script>
  var N = %2, trips = [], start = 0, sent = 0, host = null;
  function echo(n, s) { trips.push(performance.now() - start); next(); }
  function next() {
    if (sent >= N) { host.report(JSON.stringify(trips)); return; }
    start = performance.now();
    host.ping(String(sent++));
  }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.host;
    setTimeout(next, 200);
  });
</script></body></html>)";

QString WebChannelClientLibrary() {
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

}  // namespace

void WebChannelEcho::ping(const QString&) { m_page->runJavaScript(QStringLiteral("echo(0, '')")); }

void WebChannelEcho::report(const QString& trips) {
  m_report = trips;
  emit reported();
}

std::vector<double> MeasureWebChannelTrips(int trips) {
  QWebEngineView view;
  view.resize(800, 600);
  QWebChannel channel;
  WebChannelEcho echo(view.page());
  channel.registerObject(QStringLiteral("host"), &echo);
  view.page()->setWebChannel(&channel);

  // A page file, as the bridge's page is: a page made from a string has an
  // opaque origin, and its trips took several times as long.
  QTemporaryDir folder;
  QFile page(folder.filePath(QStringLiteral("floor.html")));
  if (!folder.isValid() || !page.open(QIODevice::WriteOnly)) return {};
  page.write(QString::fromLatin1(kFloorPage).arg(WebChannelClientLibrary()).arg(trips).toUtf8());
  page.close();

  QEventLoop loop;
  QObject::connect(&echo, &WebChannelEcho::reported, &loop, &QEventLoop::quit);
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  view.load(QUrl::fromLocalFile(page.fileName()));
  view.show();
  loop.exec();

  std::vector<double> numbers;
  for (const QJsonValue& value : QJsonDocument::fromJson(echo.Report().toUtf8()).array()) {
    numbers.push_back(value.toDouble());
  }
  return numbers;
}
