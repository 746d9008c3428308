/*
 * The test drives the main window's device test from start to finish on a real window and a real
 * browser engine. It points the client at a simulated invigilator through ProxyConfigInfo.json and
 * logs in the simulator student. It then clicks through the headphone step and the microphone
 * step, with samples fed to the microphone, and waits for the playback. Finally it completes the
 * test and checks that status 701 reaches the simulator. The helpers find controls by name through
 * the frame's paint manager. Message boxes are captured by an observer, so none waits for a click.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "client/common/ClientMessageBox.h"
#include "client/devicetest/DeviceTestControls.h"
#include "client/mainframe/PMainFrame.h"
#include "client/session/ZUser.h"
#include "dui/UIlib.h"
#include "foundation/audio/AudioVolume.h"
#include "foundation/browserhost/WebvaneStart.h"
#include "foundation/config/CProjectModuleController.h"
#include "foundation/controls/ZProgress.h"
#include "foundation/util/ModulePath.h"
#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "platform/window/QtWindow.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/StudentFolder.h"
#include "tests/client/SimulatorStudent.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/InvigilatorSim.h"
#include "tests/support/TempDir.h"

using testing_support::ClickAt;
using testing_support::ConstantSamples;
using testing_support::FeedMicrophone;
using testing_support::GrabScreenOf;
using testing_support::GuiTestApp;
using testing_support::InvigilatorSim;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;
using testing_support::SaveArtifact;

namespace fs = std::filesystem;

namespace {

// The module folder comes as UTF-16 and is converted to UTF-8 for the path. The proxy config and
// the student's Audio folder both lie under it.
fs::path ProgramFolder() { return text::Utf8FromUtf16(GetModuleDir().Str()); }

CControlUI* Find(PMainFrame* frame, const char16_t* name) { return frame->m_PaintManager.FindControl(name); }

// A name with no control counts as hidden rather than failing.
bool Shown(PMainFrame* frame, const char16_t* name) {
  CControlUI* control = Find(frame, name);
  return control != nullptr && control->IsVisible();
}

// Find returns null for an unknown name, and neither TextOf nor Click checks for it, so both need
// the control to exist.
std::string TextOf(PMainFrame* frame, const char16_t* name) {
  return text::Utf8FromUtf16(Find(frame, name)->GetText().Str());
}

void Click(PMainFrame* frame, const char16_t* name) {
  RECT rc = Find(frame, name)->GetPos();
  RunShell("xdotool mousemove 0 0");  // a synchronous move to the same place would wait
  // The click lands at the centre of the control's rectangle in window coordinates. For example,
  // left 100, right 300, top 40 and bottom 80 give the point (200, 60).
  ClickAt(WidgetFromHwnd(frame->GetHWND()), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

TEST(DeviceTestTest, HeadphonesThenAnEightSecondRecordingPlayedBackThenTheExamStarts) {
  // When run as root, the browser engine's sandbox is turned off through its environment variable
  // before the engine starts.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  ASSERT_EQ(StartWebvane(resource::ExecutableModule()), 1);
  GuiTestApp();
  CProjectModuleController::GetInstance()->Init(resource::ExecutableModule());
  InvigilatorSim sim;
  // The file is truncated and rewritten before login and before the window is created, so both use
  // the simulator's local port.
  std::ofstream(ProgramFolder() / "ProxyConfigInfo.json", std::ios::trunc)
      << R"({"ServerAPIIP":"127.0.0.1","ServerAPIPort":")" << sim.PortText() << R"("})";
  // The test recording is the student's own, in his own Audio folder.
  const fs::path recording = testing_support::StudentFolder(ProgramFolder(), "Audio") / "my.wav";
  // Removing the file means the size checks below measure only this run's recording. A missing
  // file is not an error here.
  fs::remove(recording);
  std::vector<std::string> boxes;
  // Each box's text is recorded and 1 is returned at once, so no box blocks the event loop.
  SetMessageBoxObserver([&](const CString&, const CString& text) -> std::optional<UINT> {
    boxes.push_back(text::Utf8FromUtf16(text.Str()));
    return 1;
  });
  testing_support::LogInSimulatorStudent();

  // Destroying the window would end the process with it: it stays up.
  auto* frame = new PMainFrame;
  ASSERT_NE(frame->Create(nullptr, u"", 0x10CF0000, 0x100), nullptr);
  // Text in the tip label is the sign that the device test page has come up. The wait is up to
  // 60000 ms.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !TextOf(frame, kTip2Label).empty(); }, 60000)) << "no device test";

  // Step 1: the headphones.
  EXPECT_EQ(TextOf(frame, kTip2Label), "第一步：测试耳机");
  EXPECT_FALSE(Shown(frame, kCompleteButton));
  EXPECT_FALSE(Shown(frame, kStartRecordButton));
  EXPECT_TRUE(boxes.empty()) << "the test environment has a speaker and a microphone: " << boxes.size();
  auto* speaker = static_cast<CProgressUI*>(Find(frame, kPlayerVolumeSlider));
  EXPECT_EQ(speaker->GetValue(), GetSpeakerVolume());
  SaveArtifact(GrabScreenOf(WidgetFromHwnd(frame->GetHWND())), "device_test_step1");

  // Step 2: the microphone; finishing is impossible before a recording.
  Click(frame, kNextStepButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Shown(frame, kStartRecordButton); }));
  EXPECT_EQ(TextOf(frame, kTip2Label), "第二步：测试麦克风");
  EXPECT_FALSE(Find(frame, kCompleteButton)->IsEnabled());
  EXPECT_TRUE(Shown(frame, kRetryButton));

  // The samples are fed on their own thread so the UI event loop keeps running. 16000 * 9 samples
  // is nine seconds at 16000 samples a second, more than the recording takes. The thread is joined
  // only after recording has ended.
  std::thread speaking([] { FeedMicrophone(ConstantSamples(6000, 16000 * 9)); });
  Click(frame, kStartRecordButton);
  EXPECT_FALSE(Find(frame, kStartRecordButton)->IsEnabled()) << "no second recording meanwhile";
  EXPECT_EQ(TextOf(frame, kStartRecordButton), "再次录音");
  // Well into the recording: two seconds of sound are on the disk.
  const auto recorded = [&] {
    std::error_code missing;
    // The error_code overload gives 0 for a file not yet written instead of throwing.
    const std::uintmax_t size = fs::file_size(recording, missing);
    return missing ? 0 : size;
  };
  // 44 + 16000 * 2 * 2 = 64044 bytes is a WAV header plus two seconds of two-byte samples.
  EXPECT_TRUE(ProcessEventsUntil([&] { return recorded() > 44u + 16000u * 2 * 2; }))
      << "nothing recorded: " << recorded() << " bytes";
  SaveArtifact(GrabScreenOf(WidgetFromHwnd(frame->GetHWND())), "device_test_recording");
  EXPECT_FALSE(Find(frame, kCompleteButton)->IsEnabled()) << "finishing is possible during the recording";
  ASSERT_TRUE(ProcessEventsUntil([&] { return Find(frame, kCompleteButton)->IsEnabled(); }, 60000));
  speaking.join();
  EXPECT_TRUE(Find(frame, kStartRecordButton)->IsEnabled());
  ASSERT_TRUE(fs::exists(recording));
  // 44 + 16000 * 2 * 6 = 192044 bytes, which is more than six seconds of samples.
  EXPECT_GT(fs::file_size(recording), 44u + 16000u * 2 * 6) << "about eight seconds recorded";
  // The permissions must be exactly owner read and write, with no group or other bits.
  EXPECT_EQ(fs::status(recording).permissions(), fs::perms::owner_read | fs::perms::owner_write)
      << "nobody else hears it";
  // GetInterface yields null when the control is not a ZProgress, so the result is checked first.
  auto* progress = static_cast<ZProgress*>(Find(frame, kPlayerProgress)->GetInterface(u"ZProgress"));
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(ProcessEventsUntil([&] { return progress->GetValue() == 100; }, 60000)) << "the recording played back";

  // Leaving the test reports status 701 and shows the exam pages.
  Click(frame, kCompleteButton);
  // Both must hold within 15000 ms: the 701 report reached the simulator, and the device test's
  // tip label is gone.
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return sim.RequestsJson().find("statusCode=701") != std::string::npos && !Shown(frame, kTip2Label); },
      15000));
  SaveArtifact(GrabScreenOf(WidgetFromHwnd(frame->GetHWND())), "device_test_left");
  // The observer captures the local vector by reference, so it is cleared before that vector goes
  // out of scope.
  SetMessageBoxObserver(nullptr);
}

}  // namespace
