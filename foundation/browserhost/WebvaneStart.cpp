#include "foundation/browserhost/WebvaneStart.h"

#include "browser/facade/ICefBrower.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/ProcessHelpers.h"
#include "platform/process/Process.h"
#include "platform/window/DispatchGate.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"

namespace {

// The program's side of the browser library: the one window table, dispatch
// gate, log and list of children of this process.
class ProgramWebvaneHost final : public WebvaneHost {
 public:
  void Log(std::u16string_view line) override { TheLogFile().WriteLine(CString(line)); }

  std::u16string ProgramFolder() override {
    const CString folder = GetModuleDir();
    return std::u16string(folder.GetString(), folder.GetLength());
  }

  QWidget* WidgetOf(HWND window) override { return WidgetFromHwnd(window); }

  HWND AddWindow(QWidget* widget, PageMessageReceiver receiver) override {
    if (!receiver) return HwndFromWidget(widget);
    return RegisterWindow(
        widget, [receiver = std::move(receiver)](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
          if (message != WM_COPYDATA) return DefWindowProc(hwnd, message, wParam, lParam);
          const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
          if (data && data->lpData && data->cbData > 0) receiver(wParam, CopyDataText(*data));
          return 0;
        });
  }

  void SendPageMessage(HWND window, WPARAM tag, std::string text) override {
    // Through the dispatch gate, so that a message arriving while the window
    // thread waits for a task is handled after the wait, in order.
    DispatchGate::Run([window, tag, text = std::move(text)]() mutable {
      COPYDATASTRUCT data;
      data.dwData = 0;
      data.cbData = static_cast<DWORD>(text.size() + 1);
      data.lpData = text.data();
      SendMessage(window, WM_COPYDATA, tag, reinterpret_cast<LPARAM>(&data));
    });
  }

  bool StartProgram(const std::string& path, const std::vector<std::string>& args) override {
    // The child may run for long (xdg-open waits for what it opens): reaped
    // off the GUI thread.
    return process::SpawnReaped(path, args).has_value();
  }

  void EndOtherCopies() override {
    const CString path = GetModulePath();
    KillProcessesByExeName(path.Mid(path.ReverseFind(u'/') + 1));
  }
};

ProgramWebvaneHost& TheHost() {
  // Never destroyed: the library may ask it for work until the process ends.
  static auto* host = new ProgramWebvaneHost;
  return *host;
}

}  // namespace

int StartWebvane(HINSTANCE module) { return ICefBrower::InitCef(module, &TheHost()); }

void PrepareWebvane() { ICefBrower::PrepareEngine(); }

void ReleaseWebvane() { ICefBrower::ReleaseCef(); }
