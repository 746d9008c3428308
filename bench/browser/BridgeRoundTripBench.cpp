// Round trips page -> host -> CallJSFunc -> page through the real engine,
// against the floor of a bare view's Qt WebChannel slot answering through
// runJavaScript (the plainest host round trip Qt offers), in batches of a
// hundred, the bridge's and the floor's in turn (a busy machine slows both
// alike), each side first in every other batch (the side that went first was
// some 10% faster), with the same page's window.postMessage round trip to
// itself beside them (no host at all). Prints the median, the 99th percentile,
// the trimmed mean (the slowest and the fastest tenth left out) and the mean of
// each, and the ratios bridge / WebChannel of the medians, the means and the
// trimmed means, the last the one bench/browser/run judges by (with those of a
// run whose views were made in the other order). The page's clock ticks in 0.1
// ms steps, so a median of 0.3 against 0.4 ms says little, while a mean of many
// trips carries the finer figure; but the means move with a few stalls of 1-5
// ms (the scheduler's, hitting either side at random: ten of them in a thousand
// trips of 0.4 ms move a mean by some 10%), which the trimmed means leave out,
// on both sides alike.
//
// Both sides meet the engine alike: a throwaway page is drawn before either
// measured view exists, so that both renderers start to draw the way the
// engine has settled on, and the run ends without figures unless both
// renderers were started with the same switches (see SameDrawing.h); the
// floor's profile is kept on disk, as the bridge's is; the floor's view
// stands beside the bridge's. The view made first was the slower one in
// most runs: bench/browser/run runs this twice, each side's view made first
// once.
//
// Run by hand with bench/browser/run (it builds the benchmark without
// sanitizers and gives it a private X display).

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEnginePage>

#include <algorithm>
#include <optional>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/browser/SameDrawing.h"
#include "bench/browser/WebChannelFloor.h"
#include "browser/facade/ICefBrower.h"
#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"

namespace {

// Batches of trips, the bridge's and the floor's in turn, so that a busy
// machine slows both alike; one unmeasured batch of each first.
constexpr int kBatches = 10;
constexpr int kBatchTrips = 100;
constexpr int kEchoRequest = 700;
constexpr int kReport = 701;

// run(n) makes n trips and reports them; measureBeside() reports the
// page's postMessage round trips to itself.
const char* const kBenchPage = R"(<!DOCTYPE html><html><body><script>
  var N = 0, trips = [], start = 0, sent = 0;
  function echo(n, s) { trips.push(performance.now() - start); next(); }
  function next() {
    if (sent >= N) { PostMessage(%d, JSON.stringify(trips)); return; }
    start = performance.now();
    PostMessage(%d, String(sent++));
  }
  function run(n) { N = n; sent = 0; trips = []; next(); }
  function measureBeside(n) {
    var floor = [], count = 0, t0 = 0;
    window.addEventListener('message', function (e) {
      if (e.data !== 'ping') return;
      floor.push(performance.now() - t0);
      if (++count < n) { t0 = performance.now(); window.postMessage('ping', '*'); }
      else PostMessage(%d, JSON.stringify(floor));
    });
    t0 = performance.now();
    window.postMessage('ping', '*');
  }
  window.addEventListener('load', function () { PostMessage(%d, '[]'); });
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

// The mean of the middle trips: the slowest and the fastest tenth left out.
double TrimmedMean(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::ptrdiff_t cut = static_cast<std::ptrdiff_t>(values.size() / 10);
  return Mean(std::vector<double>(values.begin() + cut, values.end() - cut));
}

void PrintLine(const char* name, const std::vector<double>& values) {
  std::printf("%-40s %4zu trips  median %.3f  p99 %.3f  trimmed mean %.4f  mean %.4f ms\n", name, values.size(),
              Percentile(values, 0.5), Percentile(values, 0.99), TrimmedMean(values), Mean(values));
}

// Whether both sides' renderers were started with the same switches; says
// how they draw, or how their switches differ.
bool RenderersAlike(const QWebEnginePage& bridge, const QWebEnginePage& floor) {
  const std::vector<std::string> bridgeSwitches = bench::RendererSwitches(bridge);
  const std::vector<std::string> floorSwitches = bench::RendererSwitches(floor);
  if (bridgeSwitches.empty() || floorSwitches.empty()) {
    std::fprintf(stderr, "the renderers' switches cannot be read\n");
    return false;
  }
  const std::string bridgeOnly = bench::SwitchesOnlyIn(bridgeSwitches, floorSwitches);
  const std::string floorOnly = bench::SwitchesOnlyIn(floorSwitches, bridgeSwitches);
  if (!bridgeOnly.empty() || !floorOnly.empty()) {
    std::fprintf(stderr, "the two sides' renderers were started differently; bridge only: %s; floor only: %s\n",
                 bridgeOnly.c_str(), floorOnly.c_str());
    return false;
  }
  const bool software =
      std::find(bridgeSwitches.begin(), bridgeSwitches.end(), "--disable-gpu-compositing") != bridgeSwitches.end();
  std::printf("both sides' renderers started with the same switches (%s compositing)\n", software ? "software" : "GPU");
  return true;
}

std::vector<double> Numbers(const QJsonArray& array) {
  std::vector<double> numbers;
  for (const QJsonValue& value : array) numbers.push_back(value.toDouble());
  return numbers;
}

// The floor's view, made and its page connected; false, with the reason
// said, when its page did not connect.
bool MakeFloor(std::optional<WebChannelFloor>& floor) {
  floor.emplace();
  if (floor->Ready()) return true;
  std::fprintf(stderr, "the WebChannel floor's page did not connect to its channel\n");
  return false;
}

}  // namespace

// --floor-first makes the floor's view before the bridge's, which otherwise
// comes first.
int main(int argc, char** argv) {
  const bool floorFirst = argc > 1 && std::string_view(argv[1]) == "--floor-first";
  testing_support::StartBrowserEngine();
  // Before either measured view exists, so that both renderers start to
  // draw in the way the engine has settled on (see SameDrawing.h).
  if (!bench::SettleDrawing()) {
    std::fprintf(stderr, "the throwaway page that settles the engine's drawing never drew\n");
    return 1;
  }
  std::optional<WebChannelFloor> webChannelFloor;
  if (floorFirst && !MakeFloor(webChannelFloor)) return 1;
  testing_support::PageHost host;
  std::vector<char> page(4096);
  std::snprintf(page.data(), page.size(), kBenchPage, kReport, kEchoRequest, kReport, kReport);
  const std::string echoTag = "\"MessageType\":" + std::to_string(kEchoRequest) + "}";
  const std::string reportTag = "\"MessageType\":" + std::to_string(kReport) + "}";
  std::optional<std::string> report;
  QEventLoop* waiting = nullptr;
  host.OnCopyData([&](const testing_support::CopyData& message) {
    if (message.Text().ends_with(echoTag)) host.Browser().CallJSFunc(u"echo", 0, u"", 0);
    if (message.Text().ends_with(reportTag)) {
      report = message.Text();
      if (waiting) waiting->quit();
    }
  });
  // The page's next report, its numbers; waits in the application's own
  // event loop, as the exam client runs it (the test helpers' polling loop
  // would add its sleeps to every trip).
  auto nextReport = [&]() -> std::optional<std::vector<double>> {
    if (!report) {
      QEventLoop loop;
      waiting = &loop;
      QTimer::singleShot(120000, &loop, &QEventLoop::quit);
      loop.exec();
      waiting = nullptr;
    }
    if (!report) return std::nullopt;
    const QJsonObject message = QJsonDocument::fromJson(QByteArray::fromStdString(*report)).object();
    report.reset();
    return Numbers(QJsonDocument::fromJson(message.value("MessageParam").toString().toUtf8()).array());
  };

  if (!host.Load(host.WriteOwnPage("bench.html", page.data())) || !nextReport()) {
    std::fprintf(stderr, "the bench page did not load\n");
    return 1;
  }
  if (!floorFirst && !MakeFloor(webChannelFloor)) return 1;
  if (!RenderersAlike(*host.Page(), *webChannelFloor->Page())) return 1;
  std::printf("the %s's view was made first\n", floorFirst ? "floor" : "bridge");

  auto bridgeBatch = [&] {
    host.Browser().CallJSFunc(u"run", kBatchTrips, u"", 0);
    return nextReport().value_or(std::vector<double>{});
  };
  auto floorBatch = [&] { return webChannelFloor->Run(kBatchTrips); };
  std::vector<double> trips, webChannel;
  for (int batch = 0; batch <= kBatches; ++batch) {
    // Each side goes first in every other batch: neither always follows the
    // other's last trip.
    std::vector<double> bridge, floor;
    if (batch % 2 == 0) {
      bridge = bridgeBatch();
      floor = floorBatch();
    } else {
      floor = floorBatch();
      bridge = bridgeBatch();
    }
    if (bridge.size() != kBatchTrips || floor.size() != kBatchTrips) {
      std::fprintf(stderr, "a batch of trips did not report within the deadline\n");
      return 1;
    }
    if (batch == 0) continue;  // the unmeasured first batch of each
    trips.insert(trips.end(), bridge.begin(), bridge.end());
    webChannel.insert(webChannel.end(), floor.begin(), floor.end());
  }
  host.Browser().CallJSFunc(u"measureBeside", kBatches * kBatchTrips, u"", 0);
  const std::optional<std::vector<double>> beside = nextReport();
  if (!beside) {
    std::fprintf(stderr, "no report of the page's own round trips within the deadline\n");
    return 1;
  }

  PrintLine("page -> host -> CallJSFunc -> page", trips);
  PrintLine("floor: WebChannel slot -> runJavaScript", webChannel);
  PrintLine("beside: window.postMessage to itself", *beside);
  std::printf("ratio of the medians (bridge / WebChannel): %.3f\n",
              Percentile(trips, 0.5) / Percentile(webChannel, 0.5));
  std::printf("ratio of the means (bridge / WebChannel): %.3f\n", Mean(trips) / Mean(webChannel));
  std::printf("ratio of the trimmed means (bridge / WebChannel): %.3f\n", TrimmedMean(trips) / TrimmedMean(webChannel));
  std::fflush(stdout);
  // The engine stays up to the end of the process: its teardown is skipped,
  // and with it the removal of its home (the floor's folder included).
  std::filesystem::remove_all(testing_support::BrowserTestHome());
  _Exit(0);
}
