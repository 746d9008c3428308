#include <gtest/gtest.h>

#include "platform/process/CompactHeap.h"
#include "platform/process/NamedMutex.h"
#include "platform/process/Process.h"
#include "platform/process/ProcessTermination.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <thread>

using testing_support::ReadBytes;
using testing_support::TempDir;

extern char** environ;

namespace {

std::string PeerPath() {
  const char* path = std::getenv("LUMOVA_PROCESS_PEER");
  return path ? path : "";
}

// Starts a program directly (not through process::Spawn, whose children are
// spared on purpose).
pid_t StartRaw(const std::string& path, std::vector<std::string> args = {}) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ), 0) << path;
  return pid;
}

// A copy of `source` named `name` in `dir`.
std::string CopyAs(const TempDir& dir, const std::string& source, const std::string& name) {
  std::filesystem::path target = dir / name;
  std::filesystem::copy_file(source, target);
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
  return target.string();
}

// Waits until the process's exe is readable (it has exec'd), at most 5 s.
bool WaitUntilRunning(pid_t pid, const std::string& name) {
  for (int i = 0; i < 500; ++i) {
    if (process::ExecutableNameOf(pid) == name) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Waits until the process's /proc status shows SIGTERM in `field` ("SigCgt"
// once its handler is installed, "SigIgn" once it ignores it), at most 5 s.
bool WaitUntilTermIn(pid_t pid, const std::string& field) {
  for (int i = 0; i < 500; ++i) {
    std::string status = ReadBytes("/proc/" + std::to_string(pid) + "/status");
    size_t at = status.find(field + ":\t");
    if (at != std::string::npos) {
      unsigned long long mask = std::strtoull(status.c_str() + at + field.size() + 2, nullptr, 16);
      if (mask & (1ULL << (SIGTERM - 1))) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool WaitUntilCatchingTerm(pid_t pid) { return WaitUntilTermIn(pid, "SigCgt"); }

// Reaps a child within 5 s; -1 when it is still running.
int Reap(pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

bool Alive(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  Reap(pid);
}

TEST(Process, KnowsItsOwnExecutableAndFindsItselfInTheList) {
  std::string own = process::OwnExecutablePath();
  EXPECT_EQ(own, std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_EQ(process::OwnExecutableDir(), std::filesystem::path(own).parent_path().string());
  bool found = false;
  for (const auto& e : process::EnumerateProcesses()) {
    if (e.pid == getpid()) found = e.exeName == "platform_process_test";
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(process::ExecutableNameOf(999999999), "");
}

TEST(Process, EndsEveryProcessOfTheNameIgnoringCaseAndNoOther) {
  TempDir dir;
  std::string sleepPath = std::filesystem::canonical("/bin/sleep").string();
  pid_t upper = StartRaw(CopyAs(dir, sleepPath, "LUMOTARGET"), {"60"});
  std::filesystem::create_directory(dir / "other");
  pid_t lower = StartRaw(CopyAs(dir, sleepPath, "other/lumotarget"), {"60"});
  pid_t backup = StartRaw(CopyAs(dir, sleepPath, "lumotarget.bak"), {"60"});
  pid_t prefixed = StartRaw(CopyAs(dir, sleepPath, "mylumotarget"), {"60"});
  ASSERT_TRUE(WaitUntilRunning(upper, "LUMOTARGET"));
  ASSERT_TRUE(WaitUntilRunning(lower, "lumotarget"));
  ASSERT_TRUE(WaitUntilRunning(backup, "lumotarget.bak"));
  ASSERT_TRUE(WaitUntilRunning(prefixed, "mylumotarget"));

  EXPECT_EQ(process::EndProcessesByExeName(u"LumoTarget"), 2);
  for (pid_t pid : {upper, lower}) {
    int status = Reap(pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
  }
  EXPECT_TRUE(Alive(backup));
  EXPECT_TRUE(Alive(prefixed));
  KillAndReap(backup);
  KillAndReap(prefixed);
}

// A program in a PID namespace nested below this one (a container's, another
// test's) is that namespace's business: it is not listed and not ended, though
// /proc shows it here.
TEST(Process, ProcessesOfANestedPidNamespaceAreNeitherListedNorEnded) {
  if (geteuid() != 0) GTEST_SKIP() << "making a PID namespace needs root (tests run as root in their own)";
  TempDir dir;
  const std::string program = CopyAs(dir, std::filesystem::canonical("/bin/sleep").string(), "lumonested");
  const pid_t here = StartRaw(program, {"60"});
  const pid_t unshare = StartRaw(std::filesystem::canonical("/usr/bin/unshare").string(),
                                 {"--pid", "--fork", "--kill-child", program, "60"});
  ASSERT_TRUE(WaitUntilRunning(here, "lumonested"));
  // The nested one, found through /proc itself.
  pid_t nested = 0;
  for (int i = 0; i < 1000 && nested == 0; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const pid_t pid = std::stoi(name);
      if (pid != here && process::ExecutableNameOf(pid) == "lumonested") nested = pid;
    }
    if (nested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(nested, 0) << "no program in the nested namespace";

  bool listedHere = false, listedNested = false;
  for (const auto& entry : process::EnumerateProcesses()) {
    listedHere |= entry.pid == here;
    listedNested |= entry.pid == nested;
  }
  EXPECT_TRUE(listedHere);
  EXPECT_FALSE(listedNested);
  EXPECT_EQ(process::EndProcessesByExeName(u"lumonested"), 1);
  EXPECT_EQ(WTERMSIG(Reap(here)), SIGTERM);
  EXPECT_EQ(process::ExecutableNameOf(nested), "lumonested") << "the nested one still runs";
  KillAndReap(unshare);  // and its namespace with it
}

TEST(Process, OurProgramsExitWith1981AndStubbornOnesAreKilled) {
  TempDir dir;
  pid_t ours = StartRaw(CopyAs(dir, PeerPath(), "LumoPeer"));
  ASSERT_TRUE(WaitUntilCatchingTerm(ours));
  EXPECT_EQ(process::EndProcessesByExeName(u"lumopeer"), 1);
  int status = Reap(ours);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), process::kEndedExitStatus);
  EXPECT_EQ(process::kEndedExitStatus, 189);

  pid_t stubborn = StartRaw(CopyAs(dir, PeerPath(), "LumoStubborn"), {"stubborn"});
  ASSERT_TRUE(WaitUntilRunning(stubborn, "LumoStubborn"));
  ASSERT_TRUE(WaitUntilTermIn(stubborn, "SigIgn"));
  process::EndOptions options;
  options.graceMs = 300;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(process::EndProcessesByExeName(u"LumoStubborn", options), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  status = Reap(stubborn);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST(Process, TheCallerItsChildrenAndNamedProcessesAreSpared) {
  TempDir dir;
  // The caller's own name.
  EXPECT_EQ(process::EndProcessesByExeName(u"platform_process_test"), 0);

  // A child started with Spawn, and one named in the options.
  std::string peer = CopyAs(dir, PeerPath(), "LumoSpared");
  auto child = process::Spawn(peer, {});
  ASSERT_TRUE(child);
  pid_t named = StartRaw(peer);
  ASSERT_TRUE(WaitUntilRunning(*child, "LumoSpared"));
  ASSERT_TRUE(WaitUntilCatchingTerm(named));
  process::EndOptions options;
  options.spare = {named};
  EXPECT_EQ(process::EndProcessesByExeName(u"LumoSpared", options), 0);
  EXPECT_TRUE(Alive(named));
  // Without the option the named one goes; the Spawn child still stays.
  EXPECT_EQ(process::EndProcessesByExeName(u"LumoSpared"), 1);
  int status = Reap(named);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 189);

  kill(*child, SIGKILL);
  int childStatus = 0;
  ASSERT_TRUE(process::WaitForChild(*child, 5000, &childStatus));
  EXPECT_TRUE(WIFSIGNALED(childStatus));
}

TEST(Process, SpawnPassesArgumentsWithoutAShell) {
  TempDir dir;
  std::string out = (dir / "args.txt").string();
  std::vector<std::string> args = {"args", out, "a b", "$(touch pwned)", "x; rm -rf /tmp/nothing", "*"};
  auto pid = process::Spawn(PeerPath(), args);
  ASSERT_TRUE(pid);
  int status = 0;
  ASSERT_TRUE(process::WaitForChild(*pid, 10000, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadBytes(out), "a b\n$(touch pwned)\nx; rm -rf /tmp/nothing\n*\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(process::Spawn((dir / "missing").string(), {}));
}

// A child nobody waits for is reaped when it ends, not earlier and not
// never: while it runs it is a live process (not a zombie); once it has been
// told to end, its /proc entry goes, which happens only when it is reaped.
TEST(Process, ASpawnedChildNobodyWaitsForIsReapedWhenItEnds) {
  TempDir dir;
  const std::string fifo = (dir / "go").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::optional<pid_t> child = process::SpawnReaped("/bin/sh", {"-c", "read line < \"$0\"", fifo});
  ASSERT_TRUE(child);
  const std::string proc = "/proc/" + std::to_string(*child);
  ASSERT_TRUE(WaitUntilRunning(*child, std::filesystem::canonical("/bin/sh").filename().string()));
  EXPECT_EQ(ReadBytes(proc + "/status").find("State:\tZ"), std::string::npos);
  {
    std::ofstream go(fifo);
    go << "end\n";
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::filesystem::exists(proc) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(std::filesystem::exists(proc)) << "the ended child was left a zombie";
  EXPECT_FALSE(process::SpawnReaped((dir / "missing").string(), {}));
}

// Whose a process is and when it started, as /proc tells: a process started
// later has the later start, whatever its command name holds.
TEST(Process, OwnerAndStartTimeComeFromProc) {
  EXPECT_EQ(process::OwnerOf(getpid()), std::optional<uid_t>(geteuid()));
  const std::optional<std::uint64_t> ours = process::StartTimeOf(getpid());
  ASSERT_TRUE(ours.has_value());
  TempDir dir;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a tick at 100 Hz is 10 ms
  pid_t later = StartRaw(CopyAs(dir, "/usr/bin/sleep", "a) b (c"), {"60"});
  std::optional<std::uint64_t> theirs;
  for (int i = 0; i < 500 && !theirs; ++i) {
    if (process::ExecutableNameOf(later) == "a) b (c") theirs = process::StartTimeOf(later);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(theirs.has_value());
  EXPECT_GT(*theirs, *ours);
  KillAndReap(later);
  EXPECT_EQ(process::OwnerOf(later), std::nullopt);
  EXPECT_EQ(process::StartTimeOf(later), std::nullopt);
}

TEST(NamedMutex, HeldByAnotherProcessUntilItDies) {
  TempDir dir;
  std::string name = "lumova-test-" + std::to_string(getpid()) + "@Instance";
  std::string ready = (dir / "ready").string();
  pid_t holder = StartRaw(PeerPath(), {"hold-mutex", name, ready});
  for (int i = 0; i < 500 && !std::filesystem::exists(ready); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(ready));

  process::NamedMutex mutex;
  EXPECT_EQ(mutex.Create(name), process::NamedMutex::Result::AlreadyExists);
  EXPECT_FALSE(mutex.IsHeld());
  EXPECT_TRUE(process::NamedMutex::Exists(name));

  KillAndReap(holder);
  EXPECT_EQ(mutex.Create(name), process::NamedMutex::Result::Created);
  EXPECT_TRUE(mutex.IsHeld());
}

// Anyone may bind any abstract name: whose a held name is comes from the
// kernel's credentials of its holder, which no holder can choose.
TEST(NamedMutex, TheHoldersUserIsKnownFromTheKernel) {
  const std::string name = "lumova-holder-" + std::to_string(getpid());
  EXPECT_EQ(process::NamedMutex::HolderUid(name), std::nullopt) << "nobody holds it";
  {
    process::NamedMutex mutex;
    ASSERT_EQ(mutex.Create(name), process::NamedMutex::Result::Created);
    EXPECT_EQ(process::NamedMutex::HolderUid(name), std::optional<uid_t>(geteuid()));
    // More questions than a listening socket's queue holds (somaxconn): every
    // start that finds a client running asks, some every 20 ms.
    int answered = 0;
    for (int i = 0; i < 5000; ++i) answered += process::NamedMutex::HolderUid(name) == std::optional<uid_t>(geteuid());
    EXPECT_EQ(answered, 5000) << "asked again and again";
  }
  if (geteuid() == 0) {
    TempDir dir;
    chmod(dir.Path().c_str(), 0777);
    const std::string ready = (dir / "ready").string();
    pid_t holder = StartRaw("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", PeerPath(),
                                                 "hold-mutex", name, ready});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(ready));
    EXPECT_EQ(process::NamedMutex::HolderUid(name), std::optional<uid_t>(65534));
    KillAndReap(holder);
  }
  // A socket bound under the name by other means is its maker's.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string full = "lumova.mutex/" + name;
  full.copy(address.sun_path + 1, sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address),
                 static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + full.size())),
            0);
  EXPECT_TRUE(process::NamedMutex::Exists(name));
  EXPECT_EQ(process::NamedMutex::HolderUid(name), std::optional<uid_t>(geteuid()));
  close(fd);
}

TEST(NamedMutex, WithinOneProcessAndProbesLeaveNothingBehind) {
  std::string name = "lumova-probe-" + std::to_string(getpid());
  EXPECT_FALSE(process::NamedMutex::Exists(name));
  EXPECT_FALSE(process::NamedMutex::Exists(name));  // the probe released it
  process::NamedMutex first, second;
  EXPECT_EQ(first.Create(name), process::NamedMutex::Result::Created);
  EXPECT_EQ(second.Create(name), process::NamedMutex::Result::AlreadyExists);
  first.Release();
  EXPECT_EQ(second.Create(name), process::NamedMutex::Result::Created);
  EXPECT_EQ(first.Create(std::string(200, 'x')), process::NamedMutex::Result::Failed);
}

}  // namespace

// The browser's helper processes are started by the program, not by us: they
// take the compact heap from the environment; a value set from outside
// stays.
TEST(Process, ProgramsStartedAfterTheCompactHeapUseItToo) {
  testing_support::ScopedVariable arenas("MALLOC_ARENA_MAX", std::nullopt);
  testing_support::ScopedVariable mapping("MALLOC_MMAP_THRESHOLD_", std::nullopt);
  testing_support::ScopedVariable trim("MALLOC_TRIM_THRESHOLD_", "65536");
  process::UseCompactHeap();
  EXPECT_EQ(testing_support::RunShell("echo $MALLOC_ARENA_MAX $MALLOC_MMAP_THRESHOLD_ $MALLOC_TRIM_THRESHOLD_"),
            "2 131072 65536\n");
}
