// The built exam client killed with SIGKILL at each stage of an answer's way
// to the invigilator machine, and in the middle of each file that matters
// (the answer's WAV, MP3 and upload record, the submission cache, the
// settings, the work package downloading and unpacking), started again and
// logged in again: afterwards the simulator holds every answer the client
// recorded, each once, and an answer twice or a second submission only
// where the server's reply to it was lost (the protocol cannot tell a
// repeat). The client runs from its
// program folder in the build with the student on its command line, the
// exam pages are driven with the real mouse, and the test microphone
// speaks.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client/settings/SettingsFile.h"
#include "foundation/json/Json.h"
#include "foundation/util/TextHelpers.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/ExamClientSuite.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/StudentFolder.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ExamClientProcess;
using testing_support::InvigilatorSim;

namespace {

constexpr char kStudent[] = "20230101";
constexpr char kUserId[] = "1001";

// The student's own folders beside the client (the test's user is the student).
fs::path OwnFolder(const std::string& folder) {
  return testing_support::StudentFolder(testing_support::ClientProgramFolder(), folder);
}

fs::path AudioFolder() { return OwnFolder("Audio"); }

// Every name that appears in a folder (created or renamed into it), in
// order, watched with inotify so that nothing is missed however briefly it
// lives. A trigger can kill the client the moment a name appears.
class FolderWatch {
 public:
  explicit FolderWatch(const fs::path& folder) {
    fs::create_directories(folder);
    m_fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    m_thread = std::thread([this] { Run(); });
  }
  ~FolderWatch() {
    m_stop = true;
    m_thread.join();
    close(m_fd);
  }

  std::vector<std::string> Seen() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen;
  }
  // Sends SIGKILL to `pid` as soon as a name that `match` accepts appears.
  void KillWhen(pid_t pid, std::function<bool(const std::string&)> match) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_killPid = pid;
    m_match = std::move(match);
  }

 private:
  void Run() {
    alignas(inotify_event) char buffer[16384];
    while (!m_stop) {
      pollfd wait{m_fd, POLLIN, 0};
      if (poll(&wait, 1, 50) <= 0) continue;
      const ssize_t n = read(m_fd, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->len == 0) continue;
        const std::string name(event->name);
        std::lock_guard<std::mutex> lock(m_lock);
        m_seen.push_back(name);
        if (m_match && m_match(name)) {
          ::kill(m_killPid, SIGKILL);  // the client this test started
          m_match = nullptr;
        }
      }
    }
  }

  int m_fd = -1;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_lock;
  std::vector<std::string> m_seen;
  pid_t m_killPid = -1;
  std::function<bool(const std::string&)> m_match;
  std::thread m_thread;
};

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The answer id of an upload record's name: "<work>_1001_<uuid>_<version>.config".
std::string AnswerOfRecord(const std::string& name) {
  const std::string user = std::string("_") + kUserId + "_";
  if (!EndsWith(name, ".config") || EndsWith(name, "_submit.config")) return {};
  const std::size_t start = name.find(user);
  const std::size_t end = name.rfind('_');
  if (start == std::string::npos || end <= start + user.size()) return {};
  return name.substr(start + user.size(), end - start - user.size());
}

struct Held {
  std::map<std::string, int> uploads;  // answer id -> times held
  int submissions = 0;
};

Held HeldBy(const InvigilatorSim& sim) {
  Json::Value held;
  JsonParse(sim.HeldJson(), held);
  Held result;
  for (const Json::Value& upload : held["uploads"]) ++result.uploads[upload["sessionId"].asString()];
  result.submissions = static_cast<int>(held["submissions"].size());
  return result;
}

// Which folder a stage watches for the name that kills the first run.
enum class Watched { Audio, ExamData, PackageBase };

fs::path FolderOf(Watched watched) {
  switch (watched) {
    case Watched::Audio: return AudioFolder();
    case Watched::ExamData: return OwnFolder("examdata");
    // The student data folder of the simulator's sample exam: user 1001,
    // package P1001, version 12 of version 10.
    case Watched::PackageBase: return OwnFolder("Html/student/data") / "1001" / "P1001" / "12" / "10";
  }
  return AudioFolder();
}

// One stage: where the first run is killed, and what the server then holds.
struct Stage {
  const char* name;
  const char* fault;  // the simulator's fault during the first run, or none
  // True when the first run is to be killed now: `seen` the names that have
  // appeared in Audio, `held` what the server holds.
  std::function<bool(const std::vector<std::string>& seen, const Held& held)> killNow = nullptr;
  // The watch of `watched` kills at once when a name it accepts appears
  // (null: none).
  std::function<bool(const std::string&)> killOnName = nullptr;
  Watched watched = Watched::Audio;
  bool answersTheWholeExam = false;  // the first run goes on to the submission
  // The machine goes down with the client: the package download that the
  // client left running ends too.
  bool downloadDiesToo = false;
};

// The path that a fault's JSON names.
std::string FaultPath(const std::string& fault) {
  Json::Value root;
  if (fault.empty() || !JsonParse(fault, root)) return {};
  return root["path"].asString();
}

// The Wget processes that download into the client's exam data folder.
std::vector<pid_t> PackageDownloads() {
  const std::string examData = (testing_support::ClientProgramFolder() / "examdata").string();
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string commandLine = testing_support::ReadBytes(entry.path() / "cmdline");
    if (commandLine.rfind("/usr/bin/wget", 0) == 0 && commandLine.find(examData) != std::string::npos) {
      found.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
    }
  }
  return found;
}

// What of the package archive in the exam data folder is not whole in the
// unpacked package under the student data folder: one line per file
// (empty when everything is there).
std::string MissingFromUnpackedPackage() {
  return testing_support::RunShell(
      "python3 -c '\n"
      "import glob, os, sys, zipfile\n"
      "packages = [p for p in glob.glob(sys.argv[1] + \"/*.zip\")]\n"
      "if len(packages) != 1: print(\"packages:\", packages); sys.exit()\n"
      "archive = zipfile.ZipFile(packages[0])\n"
      "root = archive.namelist()[0].split(\"/\")[0]\n"
      "folders = glob.glob(sys.argv[2] + \"/*/*/*/*/\" + root)\n"
      "if len(folders) != 1: print(\"package folders:\", folders); sys.exit()\n"
      "base = os.path.dirname(folders[0])\n"
      "for info in archive.infolist():\n"
      "  path = os.path.join(base, info.filename)\n"
      "  if not info.is_dir() and (not os.path.isfile(path) or os.path.getsize(path) != info.file_size):\n"
      "    print(\"missing or cut:\", info.filename)\n"
      "' '" +
      OwnFolder("examdata").string() + "' '" + OwnFolder("Html/student/data").string() + "'");
}

class KillRestartTest : public testing_support::ExamClientSuite {
 protected:
  // The answer ids of the upload records that have appeared in Audio.
  static std::vector<std::string> AnswersSeen(const FolderWatch& audio) {
    std::vector<std::string> answers;
    for (const std::string& name : audio.Seen()) {
      const std::string answer = AnswerOfRecord(name);
      if (!answer.empty() && std::find(answers.begin(), answers.end(), answer) == answers.end()) {
        answers.push_back(answer);
      }
    }
    return answers;
  }

  // Answers whose record a kill left with no sound beside it: the client
  // went down before the recording began, so there is nothing to send, and
  // the restarted client lets the student record that item again.
  static std::set<std::string> AnswersWithoutSound() {
    std::set<std::string> silent;
    for (const auto& entry : fs::directory_iterator(AudioFolder())) {
      const std::string answer = AnswerOfRecord(entry.path().filename().string());
      if (answer.empty()) continue;
      Json::Value record;
      const std::string bytes = testing_support::RunShell("iconv -f gbk -t utf-8 '" + entry.path().string() + "'");
      if (!JsonParse(bytes, record) || !record.isObject() || !record["AudioFile"].isString()) continue;
      fs::path mp3 = record["AudioFile"].asString();
      if (mp3.is_relative()) mp3 = AudioFolder() / mp3;
      fs::path wav = mp3;
      wav.replace_extension(".wav");
      if (!fs::exists(mp3) && !fs::exists(wav)) silent.insert(answer);
    }
    return silent;
  }

  // Every settings file and record beside the client parses as a JSON
  // object: a kill leaves no half-written one behind.
  static void ExpectWholeJsonFiles() {
    const fs::path program = testing_support::ClientProgramFolder();
    // The remembered logins are written scrambled, always the empty list.
    if (fs::exists(AudioFolder() / "ConfigInfo.json")) {
      EXPECT_EQ(testing_support::ReadBytes(AudioFolder() / "ConfigInfo.json"),
                SubstituteBytes(AnsiStyledJson(Json::Value(Json::arrayValue))));
    }
    std::vector<fs::path> files = {program / "ProxyConfigInfo.json", AudioFolder() / "ProxyConfigInfo.json"};
    for (const auto& entry : fs::directory_iterator(AudioFolder())) {
      if (EndsWith(entry.path().filename().string(), ".config")) files.push_back(entry.path());
    }
    for (const fs::path& file : files) {
      if (!fs::exists(file)) continue;
      const std::string bytes = testing_support::RunShell("iconv -f gbk -t utf-8 '" + file.string() + "'");
      Json::Value root;
      EXPECT_TRUE(JsonParse(bytes, root) && root.isObject()) << file << ":\n" << bytes;
    }
  }

  void RunStage(const Stage& stage) {
    SCOPED_TRACE(stage.name);
    s_sim->Reset();
    testing_support::PrepareClientProgramFolder(s_sim->Port());
    FolderWatch audio(AudioFolder());
    std::unique_ptr<FolderWatch> trigger;
    if (stage.watched != Watched::Audio) {
      trigger = std::make_unique<FolderWatch>(FolderOf(stage.watched));
    }
    FolderWatch& watch = trigger ? *trigger : audio;
    if (*stage.fault != '\0') s_sim->SetFault(stage.fault);

    // The first run, killed at its stage.
    ExamClientProcess first;
    ASSERT_TRUE(first.Start({kStudent}));
    if (stage.killOnName) watch.KillWhen(first.Pid(), stage.killOnName);
    int status = -1;
    testing_support::DrivePagesUntil(
        [&] {
          if (status == -1) status = first.WaitForExit(0);
          if (status != -1) return true;  // the watch killed it, or it ended
          if (!stage.killNow || !stage.killNow(audio.Seen(), HeldBy(*s_sim))) return false;
          ::kill(first.Pid(), SIGKILL);  // the client this test started
          status = first.WaitForExit(10000);
          return true;
        },
        std::chrono::seconds(stage.answersTheWholeExam ? 480 : 120));
    if (status == -1) {
      testing_support::TakeScreen(std::string("kill_restart_not_reached_") + stage.name);
      ADD_FAILURE() << "the stage was not reached; the client's log ends:\n" << testing_support::ClientLogEnd();
      return;
    }
    EXPECT_EQ(status, 128 + SIGKILL) << "killed, not ended by itself; the client's log ends:\n"
                                     << testing_support::ClientLogEnd();
    if (stage.downloadDiesToo) {
      for (pid_t wget : PackageDownloads()) ::kill(wget, SIGKILL);  // the download the killed client started
      EXPECT_TRUE(testing_support::ProcessEventsUntil([] { return PackageDownloads().empty(); }, 10000));
    }
    const Held beforeRestart = HeldBy(*s_sim);
    const std::set<std::string> silent = AnswersWithoutSound();
    std::vector<std::string> firstRunAnswers = AnswersSeen(audio);
    std::erase_if(firstRunAnswers, [&](const std::string& answer) { return silent.count(answer) != 0; });
    s_sim->SetFault(R"({"path":"*","mode":"none"})");
    if (!FaultPath(stage.fault).empty()) {
      s_sim->SetFault(R"({"path":")" + FaultPath(stage.fault) + R"(","mode":"none"})");
    }
    ExpectWholeJsonFiles();

    // Started again: the answers of the first run arrive. When the first
    // run went down before any answer, the exam goes on until one arrives.
    ExamClientProcess second;
    ASSERT_TRUE(second.Start({kStudent}));
    if (stage.answersTheWholeExam) {
      const int before = beforeRestart.submissions;
      EXPECT_TRUE(testing_support::DrivePagesUntil([&] { return HeldBy(*s_sim).submissions > before; }, 480s))
          << "the work was submitted after the restart";
    } else if (firstRunAnswers.empty()) {
      // Nothing was recorded: the restarted client logs in and has its
      // whole package for the exam pages.
      EXPECT_TRUE(testing_support::ProcessEventsUntil(
          [] {
            Json::Value requests;
            JsonParse(s_sim->RequestsJson(), requests);
            for (const Json::Value& request : requests) {
              if (request["path"].asString() == "/proxy/user/getUserWorks") return MissingFromUnpackedPackage().empty();
            }
            return false;
          },
          120000))
          << "the restarted client logs in and unpacks its package; the client's log ends:\n"
          << testing_support::ClientLogEnd();
    }
    // Each answer once; twice when the server had it before the kill and
    // its reply was lost with the client.
    const bool repliesLost = std::string(stage.fault).find("losereply") != std::string::npos;
    std::map<std::string, int> expected;
    auto expectAnswersSeen = [&] {
      for (const std::string& answer : AnswersSeen(audio)) {
        if (expected.count(answer) != 0 || silent.count(answer) != 0) continue;
        const bool firstRun =
            std::find(firstRunAnswers.begin(), firstRunAnswers.end(), answer) != firstRunAnswers.end();
        expected[answer] = 1 + (firstRun && repliesLost && beforeRestart.uploads.count(answer) != 0 ? 1 : 0);
      }
    };
    auto everyAnswerHeld = [&] {
      expectAnswersSeen();
      const Held now = HeldBy(*s_sim);
      for (const auto& [answer, times] : expected) {
        if (now.uploads.count(answer) == 0 || now.uploads.at(answer) < times) return false;
      }
      return true;
    };
    EXPECT_TRUE(testing_support::ProcessEventsUntil(everyAnswerHeld, 90000))
        << "every answer arrives; the client's log ends:\n"
        << testing_support::ClientLogEnd();
    testing_support::ProcessEventsFor(3000);  // and nothing more
    expectAnswersSeen();

    const Held held = HeldBy(*s_sim);
    for (const auto& [answer, times] : held.uploads) {
      ASSERT_EQ(expected.count(answer), 1u) << "an answer nobody recorded: " << answer;
      EXPECT_EQ(times, expected[answer]) << answer;
    }
    if (stage.answersTheWholeExam) {
      // A submission the server took before the kill went without its reply.
      EXPECT_EQ(held.submissions, 1 + beforeRestart.submissions);
      EXPECT_TRUE(testing_support::ProcessEventsUntil(
          [] {
            for (const auto& entry : fs::directory_iterator(AudioFolder())) {
              Json::Value cache;
              if (EndsWith(entry.path().filename().string(), "_submit.config") &&
                  JsonParse(testing_support::ReadBytes(entry.path()), cache) && cache["accepted"].asBool()) {
                return true;
              }
            }
            return false;
          },
          10000))
          << "the accepted submission's cache says so";
    }
    if (stage.watched == Watched::ExamData || stage.watched == Watched::PackageBase) {
      EXPECT_EQ(MissingFromUnpackedPackage(), "") << "the package is whole where the pages read it";
    }
    second.Kill();
  }
};

bool HasWavFor(const std::vector<std::string>& seen) {
  for (const std::string& name : seen) {
    if (EndsWith(name, ".wav")) return true;
  }
  return false;
}

// Waits (in the watch, before the kill) until the package's staging folder
// holds a few whole files: the unpacking is then under way. False when it
// ended first. The wait lasts as long as the unpack does, however slow the
// machine: only a staging folder that neither fills nor goes ends it.
bool UnpackingHasBegun() {
  const fs::path staging = FolderOf(Watched::PackageBase) / ".unpacking";
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    int files = 0;
    for (fs::recursive_directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error)) ++files;
    }
    if (!fs::exists(staging)) return false;
    if (files >= 3) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// The name under which `of` is written until it is whole.
bool IsTemporaryName(const std::string& name, const std::string& of) { return name.rfind(of + ".tmp", 0) == 0; }

TEST_F(KillRestartTest, EveryAnswerArrivesWhateverStageAKillInterrupts) {
  auto recordingSince = std::make_shared<std::chrono::steady_clock::time_point>();
  auto never = [](const std::vector<std::string>&, const Held&) { return false; };
  const Stage stages[] = {
      {.name = "settings being written",
       .fault = "",
       .killNow = never,
       .killOnName = [](const std::string& name) { return IsTemporaryName(name, "ConfigInfo.json"); }},
      {.name = "package being downloaded",
       .fault = R"({"path":"/proxy/package/downloadFile","mode":"slowbody","chunk":2048,"pause":0.05})",
       .killNow = never,
       .killOnName = [](const std::string& name) { return EndsWith(name, ".temp"); },
       .watched = Watched::ExamData,
       .downloadDiesToo = true},
      {.name = "package being unpacked",
       .fault = "",
       .killNow = never,
       .killOnName = [](const std::string& name) { return name == ".unpacking" && UnpackingHasBegun(); },
       .watched = Watched::PackageBase},
      {.name = "upload record being written",
       .fault = "",
       .killNow = never,
       .killOnName =
           [](const std::string& name) {
             return name.find(".config.tmp") != std::string::npos && name.find("_submit") == std::string::npos;
           }},
      {.name = "recording",
       .fault = "",
       .killNow =
           [recordingSince](const std::vector<std::string>& seen, const Held&) {
             // Two seconds into the first recording.
             if (!HasWavFor(seen)) return false;
             if (*recordingSince == std::chrono::steady_clock::time_point()) {
               *recordingSince = std::chrono::steady_clock::now();
             }
             return std::chrono::steady_clock::now() - *recordingSince > 2s;
           }},
      {.name = "encoding",
       .fault = "",
       .killNow = never,
       .killOnName = [](const std::string& name) { return name.find(".mp3.tmp") != std::string::npos; }},
      {.name = "upload failing",
       .fault = R"({"path":"/proxy/listenfile/correct","mode":"error","msg":"评分服务忙"})",
       .killNow =
           [](const std::vector<std::string>&, const Held&) {
             // The first failure is in: the client waits to try again.
             Json::Value requests;
             JsonParse(s_sim->RequestsJson(), requests);
             for (const Json::Value& request : requests) {
               if (request["path"].asString() == "/proxy/listenfile/correct") return true;
             }
             return false;
           }},
      {.name = "upload reply lost",
       .fault = R"({"path":"/proxy/listenfile/correct","mode":"losereply","wait":60,"count":1})",
       .killNow = [](const std::vector<std::string>&, const Held& held) { return !held.uploads.empty(); }},
  };
  for (const Stage& stage : stages) {
    *recordingSince = std::chrono::steady_clock::time_point();
    RunStage(stage);
    if (HasFatalFailure()) return;
  }
}

// The whole exam answered, the client killed while it writes the
// submission's cache: after the restart the work is submitted once.
TEST_F(KillRestartTest, ASubmissionKilledWhileItsCacheIsWrittenArrivesOnce) {
  RunStage({.name = "submission cache being written",
            .fault = "",
            .killNow = nullptr,
            .killOnName = [](const std::string& name) { return name.find("_submit.config") != std::string::npos; },
            .answersTheWholeExam = true});
}

}  // namespace
