/*
 * Builds the floor's side and runs it: the constructor gives a view an on-disk profile and a
 * channel that exposes a WebChannelEcho as "host". Ready() writes the page file, loads it and
 * waits for its "ready" report, and only then can Run() send batches. In each trip the page calls
 * host.ping, the echo answers with runJavaScript("echo"), and the page's report hands the trips
 * back as JSON to NextReport.
 */
#include "bench/browser/WebChannelFloor.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "tests/browser/page/PageHost.h"

namespace {

// Ready() replaces %1 with the text of qwebchannel.js. The channel's callback sends the 'ready'
// report that Ready() waits for.
const char* const kFloorPage = R"(<!DOCTYPE html><html><body><script>%1</script><script>
  var N = 0, trips = [], start = 0, sent = 0, host = null;
  function echo(n, s) { trips.push(performance.now() - start); next(); }
  function next() {
    if (sent >= N) { host.report(JSON.stringify(trips)); return; }
    start = performance.now();
    host.ping(String(sent++));
  }
  function run(n) { N = n; sent = 0; trips = []; next(); }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.host;
    host.report('ready');
  });
</script></body></html>)";

// If the resource cannot be read, this returns an empty string, so the page has no QWebChannel and
// Ready() returns false after its minute.
QString WebChannelClientLibrary() {
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

}  // namespace

// The trip number is ignored, as the page's echo ignores its arguments.
void WebChannelEcho::ping(const QString&) { m_page->runJavaScript(QStringLiteral("echo(0, '')")); }

void WebChannelEcho::report(const QString& trips) {
  m_report = trips;
  emit reported();
}

// If a report came in before the call, it is returned at once. The exchange empties it, so the
// next call waits for a new one.
QString WebChannelEcho::NextReport(int timeoutMs) {
  if (m_report.isEmpty()) {
    QEventLoop loop;
    QObject::connect(this, &WebChannelEcho::reported, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return std::exchange(m_report, QString());
}

WebChannelFloor::WebChannelFloor()
    : m_folder(QString::fromStdString((testing_support::BrowserTestHome() / "webchannel-floor").string())),
      m_profile(std::make_unique<QWebEngineProfile>(QStringLiteral("WebChannelFloor"))),
      m_view(std::make_unique<QWebEngineView>()),
      m_channel(std::make_unique<QWebChannel>()) {
  m_profile->setPersistentStoragePath(m_folder.filePath(QStringLiteral("profile")));
  m_profile->setCachePath(m_folder.filePath(QStringLiteral("cache")));
  // The page is a child of the view and uses m_profile. The members are destroyed in reverse
  // order, so the profile goes after the view and its page.
  m_view->setPage(new QWebEnginePage(m_profile.get(), m_view.get()));
  // The bridge's host window's size, beside it rather than over it: both
  // pages wholly on the screen.
  m_view->setGeometry(testing_support::PageHost::kWidth, 0, testing_support::PageHost::kWidth,
                      testing_support::PageHost::kHeight);
  m_echo = std::make_unique<WebChannelEcho>(m_view->page());
  m_channel->registerObject(QStringLiteral("host"), m_echo.get());
  m_view->page()->setWebChannel(m_channel.get());
}

WebChannelFloor::~WebChannelFloor() = default;

bool WebChannelFloor::Ready() {
  // A page file, as the bridge's page is: a page made from a string has an
  // opaque origin, and its trips took several times as long.
  QFile page(m_folder.filePath(QStringLiteral("floor.html")));
  if (!m_folder.mkpath(QStringLiteral(".")) || !page.open(QIODevice::WriteOnly)) return false;
  page.write(QString::fromLatin1(kFloorPage).arg(WebChannelClientLibrary()).toUtf8());
  page.close();
  m_view->load(QUrl::fromLocalFile(page.fileName()));
  m_view->show();
  // A timeout gives an empty string, so the result is false.
  return m_echo->NextReport(60000) == QStringLiteral("ready");
}

QWebEnginePage* WebChannelFloor::Page() const { return m_view->page(); }

std::vector<double> WebChannelFloor::Run(int trips) {
  m_view->page()->runJavaScript(QStringLiteral("run(%1)").arg(trips));
  std::vector<double> numbers;
  // A timeout's empty string parses to no array, so Run() returns an empty vector.
  for (const QJsonValue& value : QJsonDocument::fromJson(m_echo->NextReport(120000).toUtf8()).array()) {
    numbers.push_back(value.toDouble());
  }
  return numbers;
}
