#include "browser/common/TheHost.h"

#include <atomic>

namespace webvane {

namespace {

// Stands in until the program gives its host: page messages go nowhere, no
// page is the program's own and no browser can be placed.
class NoHost final : public WebvaneHost {
 public:
  void Log(std::u16string_view) override {}
  std::u16string ProgramFolder() override { return {}; }
  QWidget* WidgetOf(HWND) override { return nullptr; }
  HWND AddWindow(QWidget*, PageMessageReceiver) override { return nullptr; }
  void SendPageMessage(HWND, WPARAM, std::string) override {}
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
  void EndOtherCopies() override {}
};

NoHost g_noHost;
std::atomic<WebvaneHost*> g_host{&g_noHost};

}  // namespace

WebvaneHost& Host() { return *g_host.load(); }

void UseHost(WebvaneHost* host) { g_host.store(host ? host : &g_noHost); }

}  // namespace webvane
