/*
 * Runs a private PulseAudio server for one test. Start points the environment at a socket in the
 * object's TempDir, launches pulseaudio through env, and polls pactl until it answers or ten
 * seconds pass, which sets Up. The Microphone constructor adds a null sink and, if asked, a null
 * or pipe source, and makes them the defaults. RemoveMicrophone, RestoreMicrophone and
 * PlugInMicrophone later unload and reload that source with pactl, which reaches this server only
 * through the PULSE_SERVER variable that Start sets, so every pactl call comes after Start.
 */
#include "tests/support/PrivateSoundServer.h"

#include <signal.h>

#include <chrono>
#include <filesystem>

#include "platform/process/Process.h"
#include "tests/support/AudioFixtures.h"

namespace testing_support {

namespace {
// The same names go into the module arguments and are searched for in pactl's listings, so a
// change must keep both in step.
constexpr char kSink[] = "private_sink";
constexpr char kMicrophone[] = "private_mic";
}  // namespace

PrivateSoundServer::PrivateSoundServer(const std::vector<std::string>& modules) { Start(modules); }

PrivateSoundServer::PrivateSoundServer(Microphone microphone) : m_microphone(microphone) {
  std::optional<std::string> fifo;
  // For None or Null the variable is unset for the object's life.
  if (microphone == Microphone::Pipe) fifo = (m_dir / "mic.fifo").string();
  // Slot 4 is used only by this constructor and PlugInMicrophone; the modules constructor leaves
  // it empty.
  m_environment[4] = std::make_unique<ScopedVariable>("LUMOVA_TEST_MIC_FIFO", fifo);
  std::vector<std::string> modules = {std::string("module-null-sink sink_name=") + kSink};
  if (microphone != Microphone::None) modules.push_back(MicrophoneModule());
  Start(modules);
  Pactl(std::string("set-default-sink ") + kSink);
  if (microphone != Microphone::None) Pactl(std::string("set-default-source ") + kMicrophone);
}

void PrivateSoundServer::Start(const std::vector<std::string>& modules) {
  namespace fs = std::filesystem;
  const fs::path runtime = m_dir / "xdg";
  fs::create_directories(runtime);
  // The default option replaces the mode, so the runtime folder ends up owner-only (0700).
  fs::permissions(runtime, fs::perms::owner_all);
  const std::string socket = (m_dir / "native").string();
  // Slots 0 to 3 stay set while the object lives; each ScopedVariable puts back the earlier value
  // when it is destroyed.
  m_environment[0] = std::make_unique<ScopedVariable>("XDG_RUNTIME_DIR", runtime.string());
  m_environment[1] = std::make_unique<ScopedVariable>("PULSE_RUNTIME_PATH", (runtime / "pulse").string());
  m_environment[2] = std::make_unique<ScopedVariable>("PULSE_STATE_PATH", (m_dir / "state").string());
  m_environment[3] = std::make_unique<ScopedVariable>("PULSE_SERVER", "unix:" + socket);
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
  // Each extra module becomes its own --load argument, after the native protocol module.
  for (const std::string& module : modules) args.push_back("--load=" + module);
  // When Spawn gives no pid, -1 leaves Up false and keeps End from signalling anything.
  m_pid = process::Spawn("/usr/bin/env", args).value_or(-1);
  // echo prints pactl's exit status, so the check passes only once pactl info exits 0 against the
  // socket.
  m_up = m_pid > 0 &&
         WaitFor([] { return RunShell("pactl info >/dev/null 2>&1; echo $?") == "0\n"; }, std::chrono::seconds(10));
}

PrivateSoundServer::~PrivateSoundServer() { End(); }

std::string PrivateSoundServer::MicrophoneModule() const {
  if (m_microphone == Microphone::Pipe) {
    // The pipe source reads raw 16-bit little-endian mono samples at 16 kHz from the same FIFO
    // path that LUMOVA_TEST_MIC_FIFO carries.
    return std::string("module-pipe-source source_name=") + kMicrophone + " file=" + (m_dir / "mic.fifo").string() +
           " format=s16le rate=16000 channels=1";
  }
  return std::string("module-null-source source_name=") + kMicrophone;
}

void PrivateSoundServer::End() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGKILL);  // the server this object started
  process::WaitForChild(m_pid, 5000, nullptr);
  // Reset after the wait, so later calls and the destructor do nothing; Up keeps its value.
  m_pid = -1;
}

bool PrivateSoundServer::RemoveMicrophone() {
  // m_microphone is empty for a server made from a module list, so the microphone calls return
  // false for it.
  if (!m_microphone || *m_microphone == Microphone::None) return false;
  const std::string modules = Pactl("list short modules");
  const std::string name = m_microphone == Microphone::Pipe ? "module-pipe-source" : "module-null-source";
  const std::size_t at = modules.find(name);
  if (at == std::string::npos) return false;
  // Each line of the short listing starts with the module index and a tab, e.g. 7, a tab,
  // module-null-source; going back to the line start and cutting at the first tab yields 7.
  const std::size_t line = modules.rfind('\n', at);
  const std::string id = modules.substr(line == std::string::npos ? 0 : line + 1);
  Pactl("unload-module " + id.substr(0, id.find('\t')));
  // Success is judged by whether private_mic has left the source list.
  return Pactl("list short sources").find(kMicrophone) == std::string::npos;
}

bool PrivateSoundServer::RestoreMicrophone() {
  if (!m_microphone || *m_microphone == Microphone::None) return false;
  Pactl("load-module " + MicrophoneModule());
  Pactl(std::string("set-default-source ") + kMicrophone);
  return Pactl("list short sources").find(kMicrophone) != std::string::npos;
}

bool PrivateSoundServer::PlugInMicrophone(Microphone kind) {
  // An empty m_microphone also compares unequal to None, so only a server built with
  // Microphone::None can get a microphone.
  if (m_microphone != Microphone::None || kind == Microphone::None) return false;
  m_microphone = kind;
  if (kind == Microphone::Pipe) {
    // Resetting first matters: the new ScopedVariable records the value current when it is made,
    // and an old one destroyed after it would write its own saved value over the FIFO path.
    m_environment[4].reset();  // the environment as before, then the pipe's
    m_environment[4] = std::make_unique<ScopedVariable>("LUMOVA_TEST_MIC_FIFO", (m_dir / "mic.fifo").string());
  }
  return RestoreMicrophone();
}

std::string PrivateSoundServer::Pactl(const std::string& arguments) const {
  // stderr is discarded, so a failing command yields only what it printed to stdout, often
  // nothing.
  return RunShell("pactl " + arguments + " 2>/dev/null");
}

}  // namespace testing_support
