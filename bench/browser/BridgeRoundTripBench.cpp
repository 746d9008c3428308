// Round trips page -> host -> CallJSFunc -> page through the real engine,
// against the floor of a bare view's Qt WebChannel slot answering through
// runJavaScript (the plainest host round trip Qt offers), with the same
// page's window.postMessage round trip to itself beside them (no host at
// all). Prints the median and the 99th percentile of each and, last, the
// ratio of the medians bridge / WebChannel.
//
// Run by hand with bench/browser/run (it builds the benchmark without
// sanitizers and gives it a private X display).

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/browser/WebChannelFloor.h"
#include "browser/facade/ICefBrower.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"

namespace {

constexpr int kRoundTrips = 1000;
constexpr int kEchoRequest = 700;
constexpr int kReport = 701;

const char* const kBenchPage = R"(<!DOCTYPE html><html><body><script>
  var N = %d, trips = [], start = 0, sent = 0;
  function echo(n, s) { trips.push(performance.now() - start); next(); }
  function next() {
    if (sent >= N) { measureFloor(); return; }
    start = performance.now();
    PostMessage(%d, String(sent++));
  }
  function measureFloor() {
    var floor = [], count = 0, t0 = 0;
    window.addEventListener('message', function (e) {
      if (e.data !== 'ping') return;
      floor.push(performance.now() - t0);
      if (++count < N) { t0 = performance.now(); window.postMessage('ping', '*'); }
      else PostMessage(%d, JSON.stringify({trips: trips, floor: floor}));
    });
    t0 = performance.now();
    window.postMessage('ping', '*');
  }
  window.addEventListener('load', function () { setTimeout(next, 200); });
</script></body></html>)";

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
  return values[index];
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += value;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

void PrintLine(const char* name, const std::vector<double>& values) {
  std::printf("%-44s %5zu trips  median %.3f ms  p99 %.3f ms  mean %.4f ms\n", name, values.size(),
              Percentile(values, 0.5), Percentile(values, 0.99), Mean(values));
}

std::vector<double> Numbers(const QJsonArray& array) {
  std::vector<double> numbers;
  for (const QJsonValue& value : array) numbers.push_back(value.toDouble());
  return numbers;
}

}  // namespace

int main() {
  testing_support::PageHost host;
  const std::string echoTag = "\"MessageType\":" + std::to_string(kEchoRequest) + "}";
  std::vector<char> page(4096);
  std::snprintf(page.data(), page.size(), kBenchPage, kRoundTrips, kEchoRequest, kReport);
  if (!host.Load(host.WriteOwnPage("bench.html", page.data()))) {
    std::fprintf(stderr, "the bench page did not load\n");
    return 1;
  }
  // The application's own event loop, as the exam client runs it (the test
  // helpers' polling loop would add its sleeps to every trip).
  const std::string reportTag = "\"MessageType\":" + std::to_string(kReport) + "}";
  QEventLoop loop;
  host.OnCopyData([&](const testing_support::CopyData& message) {
    if (message.Text().ends_with(echoTag)) host.Browser().CallJSFunc(u"echo", 0, u"", 0);
    if (message.Text().ends_with(reportTag)) loop.quit();
  });
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  if (host.Received().empty() || !host.Received().back().Text().ends_with(reportTag)) {
    std::fprintf(stderr, "no report from the page within the deadline\n");
    return 1;
  }
  const QJsonObject message = QJsonDocument::fromJson(QByteArray::fromStdString(host.Received().back().Text())).object();
  const QJsonObject report = QJsonDocument::fromJson(message.value("MessageParam").toString().toUtf8()).object();
  const std::vector<double> trips = Numbers(report.value("trips").toArray());
  const std::vector<double> floor = Numbers(report.value("floor").toArray());

  const std::vector<double> webChannel = MeasureWebChannelTrips(kRoundTrips);
  if (webChannel.empty()) {
    std::fprintf(stderr, "no report from the WebChannel floor's page within the deadline\n");
    return 1;
  }

  // The page's clock ticks in 0.1 ms steps, too coarse for single floor
  // trips: the means carry the finer figure.
  PrintLine("page -> host -> CallJSFunc -> page", trips);
  PrintLine("floor: WebChannel slot -> runJavaScript", webChannel);
  PrintLine("beside: window.postMessage to itself", floor);
  std::printf("ratio of the means (bridge / WebChannel): %.3f\n", Mean(trips) / Mean(webChannel));
  std::printf("ratio of the medians (bridge / WebChannel): %.3f  (goal <= 1.0)\n",
              Percentile(trips, 0.5) / Percentile(webChannel, 0.5));
  std::fflush(stdout);
  _Exit(0);  // the engine stays up to the end of the process; skip its teardown
}
