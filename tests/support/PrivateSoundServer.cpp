#include "tests/support/PrivateSoundServer.h"

#include <signal.h>
#include <stdlib.h>

#include <chrono>

#include "platform/process/Process.h"
#include "tests/support/AudioFixtures.h"

namespace testing_support {

PrivateSoundServer::PrivateSoundServer(const std::vector<std::string>& modules) {
  const std::filesystem::path runtime = m_dir / "xdg";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  const std::string socket = (m_dir / "native").string();
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("PULSE_RUNTIME_PATH", (runtime / "pulse").c_str(), 1);
  setenv("PULSE_STATE_PATH", (m_dir / "state").c_str(), 1);
  setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
  // The server stays off the session bus through an address where no bus
  // listens: PulseAudio claims a name there, so the second of two private
  // servers on one bus (tests running side by side) would refuse to start.
  std::vector<std::string> args = {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + (m_dir / "no-bus").string(),
                                   "/usr/bin/pulseaudio",
                                   "-n",
                                   "--daemonize=no",
                                   "--exit-idle-time=-1",
                                   "--use-pid-file=no",
                                   "--log-target=stderr",
                                   "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket};
  for (const std::string& module : modules) args.push_back("--load=" + module);
  m_pid = process::Spawn("/usr/bin/env", args).value_or(-1);
  m_up = m_pid > 0 && WaitFor([] { return RunShell("pactl info >/dev/null 2>&1; echo $?") == "0\n"; },
                              std::chrono::seconds(10));
}

PrivateSoundServer::~PrivateSoundServer() { End(); }

void PrivateSoundServer::End() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGKILL);  // the server this object started
  process::WaitForChild(m_pid, 5000, nullptr);
  m_pid = -1;
}

}  // namespace testing_support
