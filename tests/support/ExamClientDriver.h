#pragma once

// Drives the built exam client as a student does: the Lumova program started
// from its program folder in the build, its windows found on the screen and
// used with the real mouse and keyboard (xdotool), what they show read back
// from screenshots of the whole screen. The client's places are computed
// from its layout on a 1920 x 1080 screen (the test display's size); the
// exam pages' buttons are found by their colour.
//
// Tests that start the program share its folder: they hold the CTest
// resource lock "client_program_folder".

#include <QColor>
#include <QImage>
#include <QRect>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace testing_support {

// The program folder of the built client and the program in it.
std::filesystem::path ClientProgramFolder();

// Empties what a run of the client leaves beside it (answers, packages,
// unpacked work, logs, the test recording and the student's own settings,
// all in the student's own folders: StudentFolder.h) and points the client
// at the invigilator simulator on `port`.
void PrepareClientProgramFolder(int port);

// Whether the process shows a top-level window, and how many it shows.
bool HasVisibleWindow(pid_t pid);
int CountVisibleWindows(pid_t pid);

// Whether the X input focus (the keyboard) is on a window the process shows.
bool HasKeyboard(pid_t pid);

// The whole screen, kept as the test artifact `name` when it is not empty.
QImage TakeScreen(const std::string& name = "");
// Moves the real mouse to a point of the screen and clicks.
void ClickScreen(int x, int y);
// Moves the mouse out of the way (hovered buttons change colour).
void ParkMouse();
void PressKey(const std::string& key);
void TypeText(const std::string& text);

// Boxes of the places where `colour` (within `tolerance` in each channel)
// covers at least `minPixels` connected pixels inside `region`, ordered from
// left to right, then top to bottom.
std::vector<QRect> FindColourBoxes(const QImage& image, QColor colour, QRect region, int minPixels = 200,
                                   int tolerance = 3);
// How many pixels of `region` have `colour` (within `tolerance`).
int CountColour(const QImage& image, QColor colour, QRect region, int tolerance = 3);
// About how many pixels of `region` differ between two pictures of the
// screen (every other pixel of every other line is compared).
int ChangedPixels(const QImage& a, const QImage& b, const QRect& region);

// The exam client as a child process of the test.
class ExamClientProcess {
 public:
  ExamClientProcess() = default;
  ~ExamClientProcess();
  ExamClientProcess(const ExamClientProcess&) = delete;
  ExamClientProcess& operator=(const ExamClientProcess&) = delete;

  // Starts the program from its folder with `args`; false when it cannot.
  bool Start(const std::vector<std::string>& args = {});
  pid_t Pid() const { return m_pid; }
  // The exit status once it ended within `timeoutMs` (128 + signal for a
  // signal), -1 while it still runs.
  int WaitForExit(int timeoutMs);
  void Kill();

 private:
  pid_t m_pid = -1;
  bool m_reaped = false;
};

// The places of the client's windows on the test screen.
namespace client_places {
// The login window, centred: step 1's number edit and confirm button, step
// 2's number edit (Return confirms).
QPoint LoginNumberEdit();
QPoint LoginConfirm();
QPoint LoginStep2NumberEdit();
// The main window's close button and the exit-password dialog's edit.
QPoint MainWindowClose();
QPoint ExitPasswordEdit();
QPoint ExitPasswordCancel();
// The OK button of a message box (300 x 250, centred on the screen).
QPoint MessageBoxOk();
// Where the exam pages are shown once the device test is over.
QRect PageArea();
}  // namespace client_places

// Login window, step 1: `number` typed into its edit and confirmed.
void EnterLoginNumber(const std::string& number);
// Step 2, once it shows: `number` typed again; Return then logs in.
void RepeatLoginNumber(const std::string& number);
// Waits until the login window has turned to its second step (it takes the
// place of step 1 in the same window), seen against `step1`, a screen taken
// while step 1 showed; false when it does not within `timeoutMs`.
bool WaitForLoginStep2(const QImage& step1, int timeoutMs);

// The image buttons of the device test on `screen`, found by the colour of
// their skin picture's normal state (or, with `disabled`, of its disabled
// state): step 1 shows one ("能听到，下一步"), step 2 "开始录音" and
// "测试完成，继续>>", which stays unusable until the test recording has
// played back.
std::vector<QRect> DeviceTestButtons(const QImage& screen, bool disabled = false);

// The client's newest log (in the Log folder beside the program) as UTF-8;
// empty when there is none.
std::string ClientLog();
// Its last `chars` characters or so, for failure messages.
std::string ClientLogEnd(std::size_t chars = 3000);

// The exam pages' primary button colour (used by nothing else on them).
inline const QColor kPagePrimaryButton(0x17, 0x69, 0xE0);

// The box of the primary button that the exam pages show now, or an empty
// box; looks for `timeoutMs`. A button counts once two screens taken one
// after the other show it in the same place (a page that is still being laid
// out may move it).
QRect WaitForPagePrimaryButton(int timeoutMs);
// Clicks the primary button of the exam pages once it shows (looked for
// `timeoutMs`), and returns once the page has answered the click: the button
// gone, moved or another (another text) in its place. The click is given
// again only when the page shows the very same button, unchanged, long after
// the click (the window was busy and the click went nowhere): a second click
// any sooner may hit what the first one brought (the next item's button: an
// item skipped, a submission sent twice).
bool ClickPagePrimaryButton(int timeoutMs = 30000);
// Clicks the exam pages' primary button whenever one shows (a student going
// on through the exam), until `done` holds or `limit` has passed; the last
// value of `done`.
bool DrivePagesUntil(const std::function<bool()>& done, std::chrono::seconds limit);

// The main window's close button, clicked until the exit-password dialog
// opens; false when it does not.
bool OpenExitDialog(pid_t pid);

// The student leaves: the main window's close button, then, once the
// exit-password dialog shows on the screen (kept as the artifact
// `artifact`), `password` typed into it and Return. False when no dialog
// opened or it never showed.
bool LeaveWithExitPassword(pid_t pid, const std::string& password, const std::string& artifact);

// Speech of `text` fed into the test microphone ($LUMOVA_TEST_MIC_FIFO when
// the object is made) at the pace it is spoken, over and over, until the
// object goes away; a microphone taken away meanwhile is fed again once it
// is back.
class MicrophoneSpeech {
 public:
  explicit MicrophoneSpeech(const std::string& text);
  ~MicrophoneSpeech();
  MicrophoneSpeech(const MicrophoneSpeech&) = delete;
  MicrophoneSpeech& operator=(const MicrophoneSpeech&) = delete;

 private:
  std::string m_samples;
  std::string m_fifo;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace testing_support
