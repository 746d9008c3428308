#include "bench/browser/SameDrawing.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string_view>

#include "platform/process/Process.h"

namespace bench {

namespace {

// Two animation frames: the first is only scheduled once the renderer has
// its way of drawing, the second once the first has been drawn.
const char* const kDrawnPage = R"(<!DOCTYPE html><html><body>settling<script>
  requestAnimationFrame(function () {
    requestAnimationFrame(function () { document.title = 'drawn'; });
  });
</script></body></html>)";

// Switches whose value names one process, not how it runs.
constexpr std::string_view kProcessOwnSwitches[] = {
    "--renderer-client-id=",           "--launch-time-ticks=", "--shared-files", "--field-trial-handle=",
    "--mojo-platform-channel-handle=",
};

bool NamesOneProcess(std::string_view argument) {
  return std::any_of(std::begin(kProcessOwnSwitches), std::end(kProcessOwnSwitches),
                     [argument](std::string_view prefix) { return argument.starts_with(prefix); });
}

}  // namespace

bool SettleDrawing() {
  // Destroyed in reverse: the view, its page, then their profile (off the
  // record, with no storage of its own).
  QWebEngineProfile profile;
  QWebEnginePage page(&profile);
  QWebEngineView view;
  view.setPage(&page);
  view.resize(320, 240);
  QEventLoop loop;
  bool drawn = false;
  QObject::connect(&page, &QWebEnginePage::titleChanged, &loop, [&](const QString& title) {
    drawn = title == QStringLiteral("drawn");
    if (drawn) loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  page.setHtml(QString::fromLatin1(kDrawnPage));
  view.show();
  loop.exec();
  return drawn;
}

std::vector<std::string> RendererSwitches(const QWebEnginePage& page) {
  // A renderer forked by the engine's zygote writes its command line as its
  // process title: one string, the arguments separated by blanks.
  std::vector<std::string> switches;
  for (const std::string& argument : process::CommandLineOf(static_cast<pid_t>(page.renderProcessPid()))) {
    std::istringstream words(argument);
    for (std::string word; words >> word;) switches.push_back(word);
  }
  if (switches.empty()) return switches;
  switches.erase(switches.begin());  // the program
  std::erase_if(switches, [](const std::string& argument) { return NamesOneProcess(argument); });
  std::sort(switches.begin(), switches.end());
  return switches;
}

std::string SwitchesOnlyIn(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  std::vector<std::string> only;
  std::set_difference(first.begin(), first.end(), second.begin(), second.end(), std::back_inserter(only));
  std::string text;
  for (const std::string& argument : only) text += (text.empty() ? "" : " ") + argument;
  return text;
}

}  // namespace bench
