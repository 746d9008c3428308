#pragma once

// The page host in a real window with the real browser, talking to the
// invigilator simulator. One window, page host and simulator serve every
// test of the program (the browser engine is process-wide); each test
// starts from a fresh test page, an empty request record at the simulator
// and no package files.
//
// The test page's functions record their calls in window.calls; the tests
// send page messages through the page's own PostMessage, so every message
// takes the real road through the page bridge and the window.

#include <gtest/gtest.h>

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/common/MediaRequests.h"
#include "platform/text/CString.h"
#include "platform/types.h"
#include "tests/support/StudentFolder.h"

class CPaintManagerUI;
class QWidget;
class QWebEnginePage;
class ZWebPage;

namespace testing_support {
class InvigilatorSim;
}

// One call of a page function as the page saw it.
struct PageCall {
  std::string function;
  int n = 0;
  Json::Value value;  // a text, or an object for a raw reply
};

class PageHostFixture : public ::testing::Test {
 public:
  // Closes the window and stops the simulator at the end of the program.
  static void TearDownProgram();

 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // Sends `param` with page message `type` from the page, and waits until
  // the host has handled it and every message before it, including the
  // requests they made (the page posts a marker message after it).
  static void SendFromPage(int type, const std::string& param);
  // Sends `param` with page message `type` from the page and returns once
  // the page has sent it, whatever the host does with it.
  static void PostFromPage(int type, const std::string& param);
  // Loads `page` (a file under the program's Html folder) in place of the
  // test page; false when it did not load.
  static bool LoadPage(const std::filesystem::path& page);
  // Runs `script` in the test page; its value parsed as JSON.
  static Json::Value RunScript(const std::string& script);
  // The page function calls so far, every call the host has made until now
  // among them; waits until there are at least `count`.
  static std::vector<PageCall> Calls(std::size_t count = 0, int timeoutMs = 15000);

  static ZWebPage& Page() { return *s_page; }
  // Gives the page host's record the sample work of student 1001 (work,
  // package and version ids), as the catalogue load would.
  static void SetSampleWork();
  static HWND Hwnd() { return s_hwnd; }
  static QWidget* Window() { return s_window; }
  static const testing_support::InvigilatorSim& Sim();
  // The simulator's recorded requests whose path is `path`.
  static std::vector<Json::Value> RequestsTo(const std::string& path);
  // Whether the log written so far holds the line part `utf8` (the log is in
  // the ANSI code page and may hold other bytes too).
  static bool LogContains(const std::string& utf8);

  static std::filesystem::path ProgramDir();
  // The student's own folders (the test's user is the student).
  static std::filesystem::path ExamDataDir() { return testing_support::StudentFolder(ProgramDir(), "examdata"); }
  static std::filesystem::path AudioDir() { return testing_support::StudentFolder(ProgramDir(), "Audio"); }
  // The unpacked work of the simulator's sample package for student 1001.
  static std::filesystem::path StudentDataDir();

  // What the main window was sent.
  static inline std::vector<PlayAudioRequest> s_playRequests;
  static inline std::vector<RecordAudioRequest> s_recordRequests;
  static inline std::vector<WPARAM> s_mediaTags;
  static inline int s_submittedPosts = 0;

 private:
  static QWebEnginePage* WebPage();

  static inline QWidget* s_window = nullptr;
  static inline HWND s_hwnd = nullptr;
  static inline ZWebPage* s_page = nullptr;  // owned by the window's paint manager
  static inline std::filesystem::path s_logPath;
  static inline int s_marker = 0;
};
