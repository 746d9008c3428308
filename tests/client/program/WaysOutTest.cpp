// The ways out of the exam client's main window, each with the real program:
// which of them end the client, and which start it again to the login window
// for the next student on the PC.

#include <gtest/gtest.h>

#include <QImage>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/json/Json.h"
#include "platform/http/HttpTransfer.h"
#include "tests/client/program/ProgramFixture.h"
#include "tests/support/ExamClientDriver.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using testing_support::ExitStatusOf;
using testing_support::MainWindowOf;
using testing_support::ProcessEventsUntil;
using testing_support::RunningClients;

namespace {

// Every wait's deadline. It only bounds a hang: on a machine busy with other
// runs, the exam pages may take minutes to open.
constexpr int kDeadlineMs = 240000;
constexpr char kStudent[] = "20230101";
constexpr char kExitPassword[] = "zx0101";
// The work module of a student who has completed the work.
constexpr int kCompletedModule = 124;

// The exit status of the first client once it has ended (-1 while it runs),
// read once: a child is reaped only once.
struct FirstClient {
  pid_t pid = -1;
  int status = -1;
  bool Ended() {
    if (status == -1) status = ExitStatusOf(pid, 0);
    return status != -1;
  }
};

// One way out of the main window and where it leads.
struct WayOut {
  const char* name;
  std::vector<std::string> args;
  // What the simulator answers, and what an earlier run left, before the
  // client starts.
  std::function<void()> prepare;
  // The way out, taken once the main window shows; false when it could not
  // be taken.
  std::function<bool(FirstClient& client)> leave;
  bool ends;
  bool restarts;
};

class WaysOutTest : public testing_support::ProgramTest {
 protected:
  // The simulator's works answer for the student, with `change` applied,
  // from now on in place of its own.
  void AnswerWorksWith(const std::function<void(Json::Value& answer)>& change) {
    http::HttpRequest request;
    request.url = "http://127.0.0.1:" + sim->PortText() + "/proxy/user/getUserWorks?userId=1001";
    request.connectTimeoutMs = 10000;
    request.receiveTimeoutMs = 10000;
    Json::Value answer;
    ASSERT_TRUE(JsonParse(http::PerformHttpRequest(request).body, answer));
    change(answer);
    sim->SetFault(R"({"path":"/proxy/user/getUserWorks","mode":"json","value":)" + JsonWriteCompact(answer) + "}");
  }

  int Requests(const std::string& path) const {
    Json::Value requests;
    JsonParse(sim->RequestsJson(), requests);
    int count = 0;
    for (const Json::Value& request : requests) count += request["path"].asString() == path;
    return count;
  }

  // A first run of the client, on the command line, goes as far as the
  // first item and is killed; the progress it saved is then made to say
  // that every item was answered, as after a run that ended at the last
  // item. The next run continues there.
  void AnswerEveryItemInAnEarlierRun() {
    const pid_t earlier = Start({kStudent});
    ASSERT_TRUE(testing_support::ClickPagePrimaryButton(kDeadlineMs)) << "no 开始考试";
    ASSERT_TRUE(testing_support::ClickPagePrimaryButton(kDeadlineMs)) << "no 开始本部分";
    std::filesystem::path progress;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
          progress = FindProgressCache();
          return !progress.empty();
        },
        kDeadlineMs))
        << "no progress saved";
    kill(earlier, SIGKILL);
    ExitStatusOf(earlier, 10000);
    Json::Value saved;
    ASSERT_TRUE(JsonParse(testing_support::ReadBytes(progress), saved));
    Json::Value answered(Json::objectValue);
    for (const char* item : {"A1", "A2", "B1", "C1", "C2"}) {
      answered[item]["uuid"] = std::string("0b1c2d3e-0000-4000-8000-0000000000") + item;
    }
    saved["answerJson"] = JsonWriteCompact(answered);
    saved["startIndex"] = "5";
    testing_support::WriteBytes(progress, JsonWriteStyled(saved));
  }

  // The progress the client keeps for the student's work, wherever in the
  // unpacked work's folders it is; empty when there is none.
  static std::filesystem::path FindProgressCache() {
    std::error_code ignored;
    const std::filesystem::path data = testing_support::ProgramFolder() / "Html" / "student" / "data";
    for (auto it = std::filesystem::recursive_directory_iterator(data, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->path().filename().string().ends_with("-progresscache.js")) return it->path();
    }
    return {};
  }

  // Starts the client for `way`, takes the way out and checks where it led.
  void TakeWayOut(const WayOut& way) {
    way.prepare();
    if (HasFatalFailure()) return;
    FirstClient client{Start(way.args)};
    if (!way.args.empty()) {
      // A student from the command line passes the device test at once.
      ASSERT_TRUE(WaitForMainWindow(client.pid, kDeadlineMs)) << "no main window";
      ASSERT_TRUE(ProcessEventsUntil([&] { return Requests("/proxy/user/update/statusCode") > 0; }, kDeadlineMs))
          << "the device test was not left";
    }
    if (!way.leave(client)) {
      testing_support::TakeScreen(std::string("ways_out_not_taken_") + way.name);
      FAIL() << "the way out could not be taken";
    }

    if (way.ends) {
      ASSERT_TRUE(ProcessEventsUntil([&] { return client.Ended(); }, kDeadlineMs)) << "the client still runs";
      // The restarted client ends its predecessor should that still be
      // going down.
      if (way.restarts) {
        EXPECT_TRUE(client.status == 0 || client.status == 189) << client.status;
      } else {
        EXPECT_EQ(client.status, 0);
      }
    } else {
      // The way out has been refused (its row waits for the refusal).
      EXPECT_FALSE(client.Ended()) << "ended with " << client.status;
      EXPECT_NE(MainWindowOf(client.pid), nullptr) << "the main window stays";
    }

    // A restart is started before the old client goes: it is there now.
    std::vector<pid_t> others = RunningClients();
    std::erase(others, client.pid);
    if (!way.restarts) {
      EXPECT_TRUE(others.empty()) << "started again";
    } else {
      pid_t next = -1;
      EXPECT_TRUE(ProcessEventsUntil(
          [&] {
            for (pid_t pid : RunningClients()) {
              if (pid != client.pid && testing_support::HasVisibleWindow(pid) && MainWindowOf(pid) == nullptr) {
                next = pid;
                return true;
              }
            }
            return false;
          },
          kDeadlineMs))
          << "no login window for the next student; the first client ended with " << client.status;
      if (next <= 0) testing_support::TakeScreen("ways_out_no_next_login");
    }
  }

  // The student logs in through the login window, with the keyboard alone:
  // the window takes it in its number edit, and step 2 in its own. The X
  // server hands the keys to the window with the keyboard in the order they
  // are made: Return comes after the whole number.
  void LogIn(pid_t pid) {
    ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::HasKeyboard(pid); }, kDeadlineMs))
        << "the login window never had the keyboard";
    const QImage step1 = testing_support::TakeScreen();
    testing_support::TypeText(kStudent);
    testing_support::PressKey("Return");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Requests("/proxy/user/status") > 0; }, kDeadlineMs))
        << "the student was not looked up:\n"
        << testing_support::ClientLogEnd();
    ASSERT_TRUE(testing_support::WaitForLoginStep2(step1, kDeadlineMs))
        << "the login window did not turn to its second step";
    testing_support::TypeText(kStudent);
    testing_support::PressKey("Return");
  }
};

TEST_F(WaysOutTest, EachWayOutEndsTheClientOrStartsItAgainForTheNextStudent) {
  const WayOut ways[] = {
      {"a wrong exit password",
       {kStudent},
       [] {},
       [](FirstClient& client) {
         if (testing_support::WaitForPagePrimaryButton(kDeadlineMs).isEmpty()) return false;
         const int windows = testing_support::CountVisibleWindows(client.pid);
         // The refusal's box joins the main window and the dialog.
         return testing_support::LeaveWithExitPassword(client.pid, "wrong0", "ways_out_wrong_password") &&
                ProcessEventsUntil(
                    [&] { return client.Ended() || testing_support::CountVisibleWindows(client.pid) >= windows + 2; },
                    kDeadlineMs) &&
                !client.Ended();
       },
       false,
       false},
      {"the right exit password",
       {kStudent},
       [] {},
       [](FirstClient& client) {
         return !testing_support::WaitForPagePrimaryButton(kDeadlineMs).isEmpty() &&
                testing_support::LeaveWithExitPassword(client.pid, kExitPassword, "ways_out_right_password");
       },
       true,
       false},
      // The page's way back to the login window, offered while no exam is
      // published.
      {"the exit on the page",
       {kStudent},
       [this] {
         AnswerWorksWith([](Json::Value& answer) { answer["data"]["examData"] = Json::Value(Json::objectValue); });
       },
       [this](FirstClient& client) {
         if (!ProcessEventsUntil([&] { return Requests("/proxy/user/getUserWorks") >= 2; }, kDeadlineMs)) return false;
         // Its only control takes the keyboard's focus with Tab.
         return ProcessEventsUntil(
             [&] {
               if (client.Ended() || MainWindowOf(client.pid) == nullptr) return true;
               testing_support::ClickScreen(testing_support::client_places::PageArea().center().x(),
                                            testing_support::client_places::PageArea().bottom() - 40);
               testing_support::PressKey("Tab");
               testing_support::PressKey("Return");
               return ProcessEventsUntil([&] { return client.Ended() || MainWindowOf(client.pid) == nullptr; }, 5000);
             },
             kDeadlineMs);
       },
       true,
       true},
      // The student has submitted the work and waits on the completion
      // page, which asks whether the exam is over: the invigilator ends it.
      {"the end of the exam",
       {kStudent},
       [this] { ASSERT_NO_FATAL_FAILURE(AnswerEveryItemInAnEarlierRun()); },
       [this](FirstClient& client) {
         for (const char* action : {"继续考试", "提交试卷", "确定提交"}) {
           if (!testing_support::ClickPagePrimaryButton(kDeadlineMs)) {
             testing_support::TakeScreen("ways_out_no_page_button");
             ADD_FAILURE() << "no " << action;
             return false;
           }
         }
         if (!ProcessEventsUntil([&] { return Requests("/proxy/listenspeak/submit") > 0; }, kDeadlineMs)) return false;
         EXPECT_TRUE(ProcessEventsUntil([&] { return Requests("/proxy/user/examStatus") >= 2; }, kDeadlineMs))
             << "the completion page asks whether the exam is over";
         EXPECT_FALSE(client.Ended()) << "the exam is not over yet";
         sim->SetExamStatus(203);
         return true;
       },
       true,
       true},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    SetUp();
    TakeWayOut(way);
    TearDown();
    started.clear();
  }
}

// A student whose work is completed logs in again: the main window goes
// straight on, without the device test (its end is reported at once).
TEST_F(WaysOutTest, ACompletedWorkSkipsTheDeviceTest) {
  AnswerWorksWith(
      [](Json::Value& answer) { answer["data"]["examData"]["moduleId"] = std::to_string(kCompletedModule); });
  const pid_t pid = Start({});
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::HasVisibleWindow(pid); }, kDeadlineMs))
      << "no login window";
  ASSERT_NO_FATAL_FAILURE(LogIn(pid));
  ASSERT_TRUE(WaitForMainWindow(pid, kDeadlineMs));
  EXPECT_TRUE(ProcessEventsUntil([&] { return Requests("/proxy/user/update/statusCode") > 0; }, kDeadlineMs))
      << "the device test waits for the student";
  EXPECT_FALSE(testing_support::WaitForPagePrimaryButton(kDeadlineMs).isEmpty()) << "the exam pages show";
  const QImage screen = testing_support::TakeScreen("ways_out_completed_work");
  EXPECT_TRUE(testing_support::DeviceTestButtons(screen).empty()) << "no device test for a completed work";
}

}  // namespace
