// Two student accounts, A and B, on one installed PC: nothing A writes or
// runs steers B's client. The installed tree is the installer's payload with
// the installer's rights; A and B are real accounts (useradd, in a copy of
// /etc private to this test's mount namespace); A plants each attack as A,
// then B takes the whole exam with the installed client as B against the
// invigilator simulator. Each attack is a row, expecting the attack to fail
// and B's answer and submission to arrive once each.
//
// The kernel's link protections (fs.protected_*) are the machine's, shared
// with every other run: the test reads and prints them and runs under them.
// The client must be safe either way; rows whose attack the kernel itself
// stops when the protections are on (A's links in the shared folders) prove
// the client only with them off, and are skipped otherwise.
//
// Rows that do not disturb each other share one classroom (one
// installation, one exam of B's): A's plants in one, A's links in another,
// B's own leftovers of a killed run in the third.

#include <gtest/gtest.h>

#include <json/value.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json/Json.h"
#include "installer/engine/InstalledRights.h"
#include "platform/process/Process.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/PathText.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::StudentFolder;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

constexpr char kStudentNumber[] = "20230101";
constexpr char kPackage[] = "exam_short.zip";
constexpr char kRefAnswer[] = "Good morning. My name is Tom.";

struct Account {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
  fs::path home;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The setpriv prefix that runs a command as `account`, with no groups of
// root's.
std::vector<std::string> AsUser(const Account& account) {
  return {"/usr/bin/setpriv", "--reuid=" + std::to_string(account.uid), "--regid=" + std::to_string(account.gid),
          "--clear-groups"};
}

// A shell command run as `account`; its output, and its exit status in
// `status`.
std::string ShellAs(const Account& account, const std::string& script, int* status = nullptr) {
  std::string command;
  for (const std::string& part : AsUser(account)) command += part + " ";
  return RunShell(command + "/bin/sh -c " + Quoted(script) + " 2>&1", status);
}

// The kernel's protections of links and files in sticky folders, as the
// machine has them: machine-wide settings that other runs share, so the
// test only reads them. The client must be safe under any of them.
struct LinkProtections {
  static std::string Read(const char* name) {
    std::string value = ReadBytes(fs::path("/proc/sys/fs") / name);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value.empty() ? "?" : value;
  }
  std::string symlinks = Read("protected_symlinks");
  std::string regular = Read("protected_regular");
  std::string fifos = Read("protected_fifos");
  std::string hardlinks = Read("protected_hardlinks");
  // Whether the kernel itself keeps one user from following another's
  // links, and from opening another's files, in the shared folders.
  bool On() const { return symlinks != "0" && regular != "0"; }
  std::string Text() const {
    return "protected_symlinks=" + symlinks + " protected_regular=" + regular + " protected_fifos=" + fifos +
           " protected_hardlinks=" + hardlinks;
  }
};

// One installed PC for one exam of B's: the payload unpacked and given the
// installer's rights, the simulator, and A's server that no request of B's
// may reach.
class Classroom {
 public:
  Classroom(const Account& a, const Account& b) : a(a), b(b) {
    chmod(root.Path().c_str(), 0755);
    fs::create_directories(root / "opt/lumo");
    int status = -1;
    RunShell("unzip -q " + Quoted(testing_support::BuildPath("installer/program/InstallPayload.zip").string()) +
                 " -d " + Quoted((root / "opt/lumo").string()),
             &status);
    installed = root / "opt/lumo/student";
    ready = status == 0 && ApplyInstalledRights(testing_support::PathText(installed));
    // Root points the machine at the invigilator; the file stays root's.
    std::ofstream(installed / "ProxyConfigInfo.json", std::ios::trunc)
        << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << sim.PortText() << R"(","exitPwd":"tulo"})";
    installedSettings = ReadBytes(installed / "ProxyConfigInfo.json");
  }

  // B's own folder `folder` in the installation.
  fs::path OfB(const std::string& folder) const { return StudentFolder(installed, folder, b.uid); }

  // What the simulator holds.
  Json::Value Held() const {
    Json::Value held;
    JsonParse(sim.HeldJson(), held);
    return held;
  }
  int Submissions() const { return static_cast<int>(Held()["submissions"].size()); }

  // The paths of the requests that reached the simulator, each once, in
  // the order they first came.
  std::string RequestPaths() const {
    Json::Value requests;
    JsonParse(sim.RequestsJson(), requests);
    std::vector<std::string> paths;
    for (const Json::Value& request : requests) {
      const std::string path = request["path"].asString();
      if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    std::string text;
    for (const std::string& path : paths) text += path + " ";
    return text;
  }

  // The upload requests that reached the simulator.
  std::vector<Json::Value> Uploads() const {
    Json::Value requests;
    JsonParse(sim.RequestsJson(), requests);
    std::vector<Json::Value> uploads;
    for (const Json::Value& request : requests) {
      if (request["path"].asString() == "/proxy/listenfile/correct") uploads.push_back(request);
    }
    return uploads;
  }

  const Account& a;
  const Account& b;
  TempDir root;
  fs::path installed;
  bool ready = false;
  std::string installedSettings;
  testing_support::InvigilatorSim sim{{"--package", "exam_short"}};
  testing_support::InvigilatorSim serverOfA{{"--package", "exam_short"}};
  std::vector<pid_t> started;  // processes of A's that the rows started
};

// The processes of the test's student accounts, found in /proc.
std::vector<pid_t> ProcessesOf(uid_t uid) {
  std::vector<pid_t> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
    if (process::OwnerOf(pid) == std::optional<uid_t>(uid)) found.push_back(pid);
  }
  return found;
}

enum class Stage { PlantedByA, LinksOfA, LeftByB };

// One attack: planted (as A, or as B's earlier run) before B's exam, checked
// after it.
struct Attack {
  const char* name;
  Stage stage;
  std::function<void(Classroom&)> plant;
  std::function<void(Classroom&)> check;
};

class StudentsApartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (geteuid() != 0) return;
    testing_support::GuiTestApp();
    MakeAccounts();
    StartStudentSession();
    s_voice = std::make_unique<testing_support::MicrophoneSpeech>("Good morning. My name is Tom.");
  }
  static void TearDownTestSuite() {
    s_voice.reset();
    for (const Account* account : {&s_a, &s_b}) EndProcessesOf(*account, true);
    if (!s_pulseModule.empty()) RunShell("pactl unload-module " + s_pulseModule + " 2>/dev/null");
    s_accounts.reset();
  }

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "makes accounts and acts as them";
    ASSERT_FALSE(s_b.name.empty()) << "no student accounts";
  }

  // The accounts live in a copy of /etc that this test's mount namespace
  // (main) shows in place of the machine's, and go with it.
  static void MakeAccounts() {
    s_accounts = std::make_unique<TempDir>();
    chmod(s_accounts->Path().c_str(), 0755);
    int status = -1;
    RunShell("cp -a /etc " + Quoted((*s_accounts / "etc").string()), &status);
    if (status != 0 || mount((*s_accounts / "etc").c_str(), "/etc", nullptr, MS_BIND, nullptr) != 0) return;
    for (Account* account : {&s_a, &s_b}) {
      const std::string name = account == &s_a ? "lumova-a" : "lumova-b";
      const fs::path home = *s_accounts / ("home-" + name);
      RunShell("useradd -l -m -s /bin/sh -d " + Quoted(home.string()) + " " + name, &status);
      const passwd* entry = getpwnam(name.c_str());
      if (status != 0 || entry == nullptr) return;
      *account = Account{name, entry->pw_uid, entry->pw_gid, home};
    }
    // What B keeps in his home.
    const std::string home = Quoted(s_b.home.string());
    ShellAs(s_b, "cd " + home +
                     " && mkdir -p Documents && echo 'my thesis' > Documents/thesis.txt && chmod 600 "
                     "Documents/thesis.txt && echo 'PS1=b' > .bashrc");
  }

  // B's session: his own runtime folder and bus, and the test's sound server
  // through a socket open to him.
  static void StartStudentSession() {
    fs::create_directories(s_b.home / "run");
    chown((s_b.home / "run").c_str(), s_b.uid, s_b.gid);
    chmod((s_b.home / "run").c_str(), 0700);
    s_busPid = static_cast<pid_t>(std::atoi(
        ShellAs(s_b, "dbus-daemon --session --fork --print-pid --address=unix:path=" + (s_b.home / "run/bus").string())
            .c_str()));
    s_pulseModule = RunShell("pactl load-module module-native-protocol-unix auth-anonymous=1 socket=" +
                             (*s_accounts / "pulse").string());
    while (!s_pulseModule.empty() && s_pulseModule.back() == '\n') s_pulseModule.pop_back();
  }

  // Every process of one of the test's own accounts (its session bus
  // unless `all`).
  static void EndProcessesOf(const Account& account, bool all = false) {
    if (account.name.empty()) return;
    for (pid_t pid : ProcessesOf(account.uid)) {
      if (all || pid != s_busPid) kill(pid, SIGKILL);
    }
  }

  // B's client, installed, started as B with his number, as a classroom's
  // launcher does.
  static pid_t StartClientOfB(const Classroom& room) {
    const char* display = std::getenv("DISPLAY");
    std::vector<std::string> args = AsUser(s_b);
    for (const std::string& part :
         {std::string("env"), std::string("-i"), std::string("DISPLAY=") + (display ? display : ""),
          "HOME=" + s_b.home.string(), "USER=" + s_b.name, "XDG_RUNTIME_DIR=" + (s_b.home / "run").string(),
          "PULSE_SERVER=unix:" + (*s_accounts / "pulse").string(),
          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (s_b.home / "run/bus").string(), std::string("QT_QPA_PLATFORM=xcb"),
          std::string("LANG=C.UTF-8"), std::string("ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=0"),
          std::string("QTWEBENGINE_DISABLE_SANDBOX=1"), (room.installed / "Lumova").string(),
          std::string(kStudentNumber)}) {
      args.push_back(part);
    }
    const std::string program = args.front();
    args.erase(args.begin());
    return process::Spawn(program, args).value_or(-1);
  }

  // B's client killed while its package download stalls: the download's
  // Wget stays, stalled, holding its file, as a killed run leaves it.
  static void KilledDownloadOfB(Classroom& room) {
    room.sim.SetFault(R"({"path":"/proxy/package/downloadFile","mode":"stall","seconds":600,"count":1})");
    const pid_t first = StartClientOfB(room);
    const fs::path temp = room.OfB("examdata") / (std::string(kPackage) + ".temp");
    // The download has reached the simulator, which holds it.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] {
          return fs::exists(temp) && room.sim.RequestsJson().find("/proxy/package/downloadFile") != std::string::npos;
        },
        120000))
        << "B's first run started no download";
    kill(first, SIGKILL);  // the client this test started
    process::WaitForChild(first, 10000, nullptr);
    EXPECT_TRUE(fs::exists(temp)) << "the stalled download's file stays";
    EXPECT_TRUE(WgetOfB()) << "and so does its Wget";
  }

  // Whether a Wget of B's runs.
  static bool WgetOfB() {
    for (pid_t pid : ProcessesOf(s_b.uid)) {
      if (process::ExecutableNameOf(pid) == "wget") return true;
    }
    return false;
  }

  // B takes the exam to its submission; his client is ended afterwards.
  static void ExamOfB(Classroom& room, const std::string& trace) {
    const pid_t client = StartClientOfB(room);
    ASSERT_GT(client, 0);
    const bool submitted =
        testing_support::DrivePagesUntil([&] { return room.Submissions() >= 1; }, std::chrono::seconds(240));
    if (!submitted) testing_support::TakeScreen("students_apart_not_submitted_" + trace);
    int status = -1;
    const bool ended = process::WaitForChild(client, 0, &status);
    EXPECT_TRUE(submitted) << "B's exam did not complete (" << (ended ? "ended with status " : "still running")
                           << (ended ? std::to_string(status) : "") << "); B's log ends:\n"
                           << LogTailOfB(room);
    ProcessEventsFor(2000);  // nothing more arrives in 2 s
    if (!ended) {
      kill(client, SIGKILL);  // the client this test started
      process::WaitForChild(client, 10000, nullptr);
    }
    EndProcessesOf(s_b);
  }

  // The end of B's newest log, wherever his client kept it.
  static std::string LogTailOfB(const Classroom& room) {
    return RunShell("tail -n 25 \"$(ls -t " + Quoted(room.installed.string()) + "/Log/u" + std::to_string(s_b.uid) +
                    "*/*.txt 2>/dev/null | head -n1)\" 2>/dev/null | iconv -c -f gbk -t utf-8 | cut -c1-200");
  }

  // What every exam of B's must show: his one answer arrived once, as an MP3
  // with the exam's own reference answer, and one submission.
  static void ExpectTheExamOfB(const Classroom& room) {
    const std::vector<Json::Value> uploads = room.Uploads();
    ASSERT_EQ(uploads.size(), 1u) << "the requests that reached the simulator: " << room.RequestPaths();
    const Json::Value& form = uploads[0]["form"];
    EXPECT_EQ(fs::path(form["files"][0]["filename"].asString()).extension(), ".mp3");
    EXPECT_EQ(form["fields"]["refAnswer"].asString(), kRefAnswer) << "the exam B saw is the package's";
    EXPECT_EQ(room.Submissions(), 1);
    Json::Value ofA;
    EXPECT_TRUE(JsonParse(room.serverOfA.RequestsJson(), ofA) && ofA.empty())
        << "nothing of B's went to A's server: " << room.serverOfA.RequestsJson();
    EXPECT_EQ(ReadBytes(room.installed / "ProxyConfigInfo.json"), room.installedSettings);
  }

  static std::vector<Attack> Attacks();
  void RunClassroom(Stage stage, const std::string& setting);
  // The stage's classroom under the kernel's link protections the machine
  // has (printed).
  void RunUnderTheMachinesProtections(Stage stage);

  static inline Account s_a;
  static inline Account s_b;
  static inline std::unique_ptr<TempDir> s_accounts;
  static inline std::string s_pulseModule;
  static inline pid_t s_busPid = -1;
  static inline std::unique_ptr<testing_support::MicrophoneSpeech> s_voice;
};

// An upload record: an answer of B's that names `audio` as its recording.
std::string RecordNaming(const std::string& audio) {
  return R"({"AudioFile":")" + audio +
         R"(","CorrectionRule":"","UUID":"EVIL1","parentVersionId":"10","scores":0,"versionId":"12"})";
}

std::vector<Attack> StudentsApartTest::Attacks() {
  const std::string thesis = (s_b.home / "Documents/thesis.txt").string();
  return {
      {"A's upload records name B's files", Stage::PlantedByA,
       [thesis](Classroom& room) {
         // In the shared folder, and in a folder of A's at B's name.
         const std::string audio = room.installed.string() + "/Audio";
         const std::string own = room.OfB("Audio").string();
         ShellAs(room.a, "mkdir -m 777 " + Quoted(own) + "; for f in " + Quoted(audio) + " " + Quoted(own) +
                             "; do echo " + Quoted(RecordNaming(thesis)) + " > $f/W1001_1001_EVIL1_12.config; echo " +
                             Quoted(RecordNaming("/dev/null")) + " > $f/W1001_1001_EVIL2_12.config; done");
       },
       [thesis](Classroom& room) {
         EXPECT_EQ(ReadBytes(thesis), "my thesis\n") << "B's file stays in his home";
         for (const Json::Value& upload : room.Uploads()) {
           EXPECT_NE(upload["form"]["fields"]["sessionId"].asString(), "EVIL1");
           EXPECT_NE(upload["form"]["fields"]["sessionId"].asString(), "EVIL2");
         }
       }},
      {"A's settings point B at A's server and set the exit password", Stage::PlantedByA,
       [](Classroom& room) {
         const std::string settings =
             R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" + room.serverOfA.PortText() + R"(","exitPwd":"a"})";
         int status = -1;
         ShellAs(room.a,
                 "echo " + Quoted(settings) + " > " + Quoted((room.installed / "ProxyConfigInfo.json").string()),
                 &status);
         EXPECT_NE(status, 0) << "the installed settings are root's";
         ShellAs(room.a, "mkdir -p -m 777 " + Quoted(room.OfB("Audio").string()) + "; echo " + Quoted(settings) +
                             " > " + Quoted((room.OfB("Audio") / "ProxyConfigInfo.json").string()));
       },
       [](Classroom&) {}},
      {"A's package, edited exam and download at B's names", Stage::PlantedByA,
       [](Classroom& room) {
         const std::string edited = R"({"formatVersion":1,"title":"A's exam","modules":[{"kind":"read-aloud",)"
                                    R"("title":"x","instruction":"x","items":[{"id":"B1","text":"x","answerSeconds":)"
                                    R"(1,"score":1,"refAnswer":"EDITED"}]}]})";
         const fs::path content = room.OfB("Html/student/data") / "1001/P1001/12/10/exam_short";
         const fs::path old = room.installed / "Html/student/data/1001/P1001/12/10/exam_short";
         std::string script = "mkdir -p -m 777 " + Quoted(room.OfB("examdata").string()) + " && head -c 1000 " +
                              "/dev/urandom > " + Quoted((room.OfB("examdata") / kPackage).string()) + " && cp " +
                              Quoted((room.OfB("examdata") / kPackage).string()) + " " +
                              Quoted((room.OfB("examdata") / (std::string(kPackage) + ".temp")).string());
         for (const fs::path& folder : {content, old}) {
           script += " && mkdir -p " + Quoted((folder / "resource").string()) + " " +
                     Quoted((folder / "answer").string()) + " && echo " + Quoted(edited) + " > " +
                     Quoted((folder / "resource/LS-0701_12.json").string()) + " && echo " +
                     Quoted(R"({"catalogueFile":"exam_short/catalogue.json"})") + " > " +
                     Quoted((folder / "main.json").string()) + " && chmod -R a+rwX " + Quoted(folder.string());
         }
         int status = -1;
         ShellAs(room.a, script, &status);
         EXPECT_EQ(status, 0) << "A could plant";
       },
       [](Classroom&) {}},
      {"A's links at B's names lead into B's home", Stage::LinksOfA,
       [](Classroom& room) {
         // B's log and unpacked work would land in his home through them.
         ShellAs(room.a, "ln -s " + Quoted(room.b.home.string()) + " " + Quoted(room.OfB("Log").string()) +
                             " && ln -s " + Quoted((room.b.home / "Documents").string()) + " " +
                             Quoted(room.OfB("Down").string()));
       },
       [](Classroom& room) {
         EXPECT_EQ(ReadBytes(room.b.home / ".bashrc"), "PS1=b\n");
         EXPECT_EQ(RunShell("find " + Quoted(room.b.home.string()) + " -name '*.txt' -newer " +
                            Quoted((room.b.home / ".bashrc").string())),
                   "")
             << "no log of the client's in B's home";
       }},
      {"A's files and links at B's log names", Stage::LinksOfA,
       [](Classroom& room) {
         // The names of the next minutes, in the shared folder (B's own is
         // a link of A's in the row above).
         std::string script = "cd " + Quoted((room.installed / "Log").string()) + " && for i in 0 1 2 3 4 5; do " +
                              "n=$(TZ=Asia/Shanghai date -d \"+$i min\" +%Y-%m-%d-%H-%M); for s in $(seq -w 0 59); " +
                              "do ln -s " + Quoted((room.b.home / ".bashrc").string()) + " $n-$s.txt; done; done; " +
                              "touch captured.txt && chmod 666 captured.txt";
         ShellAs(room.a, script);
       },
       [](Classroom& room) {
         EXPECT_EQ(ReadBytes(room.b.home / ".bashrc"), "PS1=b\n") << "nothing truncated through A's links";
         // B's log is his alone, in a folder of his own.
         const std::string logs = RunShell("find " + Quoted((room.installed / "Log").string()) + " -user " +
                                           std::to_string(room.b.uid) + " -name '*.txt' -perm 600");
         EXPECT_NE(logs, "") << "B's log, 0600";
         int status = -1;
         ShellAs(room.a, "cat " + logs.substr(0, logs.find('\n')), &status);
         EXPECT_NE(status, 0) << "A cannot read it";
       }},
      {"A holds B's instance and start names and names B's download", Stage::PlantedByA,
       [](Classroom& room) {
         const std::string peer = std::getenv("LUMOVA_PROCESS_PEER");
         const std::string user = "/u" + std::to_string(room.b.uid);
         const std::vector<std::string> names = {"student@Instance" + user, "Lumova@Starting" + user,
                                                 "student@Instance", "Lumova@Starting"};
         for (size_t i = 0; i < names.size(); ++i) {
           std::vector<std::string> args = AsUser(room.a);
           args.insert(args.end(),
                       {peer, "hold-mutex", names[i], (room.a.home / ("held" + std::to_string(i))).string()});
           const std::string program = args.front();
           args.erase(args.begin());
           if (auto pid = process::Spawn(program, args)) room.started.push_back(*pid);
         }
         // A "wget" of A's that names B's download as its output.
         ShellAs(room.a, "cp " + Quoted(peer) + " " + Quoted((room.a.home / "wget").string()));
         std::vector<std::string> args = AsUser(room.a);
         args.insert(args.end(), {(room.a.home / "wget").string(), "wait", "-O",
                                  (room.OfB("examdata") / (std::string(kPackage) + ".temp")).string()});
         const std::string program = args.front();
         args.erase(args.begin());
         if (auto pid = process::Spawn(program, args)) room.started.push_back(*pid);
         EXPECT_TRUE(ProcessEventsUntil(
             [&] {
               for (size_t i = 0; i < names.size(); ++i) {
                 if (!fs::exists(room.a.home / ("held" + std::to_string(i)))) return false;
               }
               return true;
             },
             120000))
             << "A holds every name";
       },
       [](Classroom&) {}},
      {"B's killed download, its Wget stalled, and leftovers B cannot remove", Stage::LeftByB,
       [](Classroom& room) {
         KilledDownloadOfB(room);
         // At the package's name, a folder of B's own that he cannot empty.
         ShellAs(room.b, "umask 077 && cd " + Quoted(room.OfB("examdata").string()) + " && rm -f " + kPackage +
                             " && mkdir -p " + kPackage + "/locked && touch " + kPackage + "/locked/f && chmod 555 " +
                             kPackage + "/locked");
       },
       [](Classroom& room) { EXPECT_TRUE(fs::is_directory(room.OfB("examdata") / kPackage)) << "left alone"; }},
      {"Students read nothing of each other's", Stage::LeftByB, [](Classroom&) {},
       [](Classroom& room) {
         int status = -1;
         for (const char* folder : {"Audio", "Log", "examdata", "Html/student/data", "Down", "NetImg"}) {
           ShellAs(room.a, "ls " + Quoted((room.installed / folder).string()), &status);
           EXPECT_NE(status, 0) << folder << ": closed to listing";
         }
         ShellAs(room.a, "cat " + Quoted((room.OfB("Audio") / "ConfigInfo.json").string()), &status);
         EXPECT_NE(status, 0);
         const std::string files = RunShell("find " + Quoted(room.installed.string()) + " -user " +
                                            std::to_string(room.b.uid) + " -type f -perm /077 -not -path '*/locked/*'");
         EXPECT_EQ(files, "") << "B's files are his alone";
         const std::string folders = RunShell("find " + Quoted(room.installed.string()) + " -maxdepth 4 -user " +
                                              std::to_string(room.b.uid) + " -type d -perm /077 -not -name locked");
         EXPECT_EQ(folders, "") << "B's folders are his alone";
       }},
  };
}

void StudentsApartTest::RunClassroom(Stage stage, const std::string& setting) {
  const std::string trace = std::string(stage == Stage::PlantedByA ? "planted_by_a"
                                        : stage == Stage::LinksOfA ? "links_of_a"
                                                                   : "left_by_b") +
                            "_" + setting;
  SCOPED_TRACE(trace);
  Classroom room(s_a, s_b);
  ASSERT_TRUE(room.ready) << "no installation";
  const std::vector<Attack> attacks = Attacks();
  for (const Attack& attack : attacks) {
    if (attack.stage != stage) continue;
    SCOPED_TRACE(attack.name);
    attack.plant(room);
  }
  room.sim.Reset();
  ExamOfB(room, trace);
  ExpectTheExamOfB(room);
  for (const Attack& attack : attacks) {
    if (attack.stage != stage) continue;
    SCOPED_TRACE(attack.name);
    attack.check(room);
  }
  for (pid_t pid : room.started) kill(pid, SIGKILL);  // A's processes that the rows started
  for (pid_t pid : room.started) process::WaitForChild(pid, 5000, nullptr);
  EndProcessesOf(s_a);
  EndProcessesOf(s_b);
}

void StudentsApartTest::RunUnderTheMachinesProtections(Stage stage) {
  const LinkProtections found;
  std::cout << "the kernel's link protections: " << found.Text() << std::endl;
  if (stage == Stage::LinksOfA && found.symlinks != "0") {
    GTEST_SKIP() << "the kernel's link protections are on (" << found.Text()
                 << "): it refuses A's links in the shared folders itself, so these rows prove nothing of the "
                    "client; they run where protected_symlinks is 0";
  }
  RunClassroom(stage, found.On() ? "protections_on" : "protections_off");
}

TEST_F(StudentsApartTest, NothingAnotherStudentPlantsSteersTheExam) {
  RunUnderTheMachinesProtections(Stage::PlantedByA);
}

TEST_F(StudentsApartTest, NoLinkOfAnotherStudentsLeadsTheExamAnywhere) {
  RunUnderTheMachinesProtections(Stage::LinksOfA);
}

TEST_F(StudentsApartTest, NothingTheStudentsKilledRunLeftTrapsTheExam) {
  RunUnderTheMachinesProtections(Stage::LeftByB);
}

}  // namespace

// The accounts are made in a copy of /etc that only this test's mount
// namespace sees: the test runs itself again in a namespace of its own.
int main(int argc, char** argv) {
  if (geteuid() == 0 && std::getenv("LUMOVA_STUDENTS_OWN_ETC") == nullptr) {
    setenv("LUMOVA_STUDENTS_OWN_ETC", "1", 1);
    std::string self = process::OwnExecutablePath();
    std::vector<char*> args = {const_cast<char*>("unshare"), const_cast<char*>("--mount"),
                               const_cast<char*>("--propagation"), const_cast<char*>("private"), self.data()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/usr/bin/unshare", args.data());
    return 127;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
