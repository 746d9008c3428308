/*
 * Runs the device test's two steps on the window's controls, player and clock. Start fills the
 * sliders from the current volumes and loops the test sentence, and OnClick routes the step
 * buttons. A recording writes to the device-test recording path, and the clock ends it at an
 * absolute tick count. When it ends, the recorder is stopped and the take is either played back,
 * which enables the complete button, or reported as failed. Each step reads the device volume
 * again, so a device lost meanwhile is told before anything plays.
 */
#include "client/devicetest/DeviceTest.h"

#include <utility>

#include "client/common/ClientMessageBox.h"
#include "client/devicetest/DeviceTestControls.h"
#include "client/devicetest/ProgressPlayer.h"
#include "client/devicetest/RecordingClock.h"
#include "client/session/SessionPaths.h"
#include "dui/UIlib.h"
#include "foundation/audio/AudioVolume.h"
#include "foundation/audio/MixerVolume.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/controls/ZSlider.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/ModulePath.h"
#include "platform/window/Timer.h"

namespace {

CString TestSentencePath() { return GetModuleDir() + u"/test.mp3"; }

}  // namespace

DeviceTest::DeviceTest(CPaintManagerUI& manager, DeviceTestControls& controls, ProgressPlayer& player,
                       RecordingClock& clock)
    : m_manager(manager), m_controls(controls), m_player(player), m_clock(clock) {}

bool DeviceTest::Start(bool commandLineStudent) {
  TheLogFile().WriteLine(u"InitWinControl start...");
  m_controls.ShowHeadphoneStep(m_manager);
  m_commandLineStudent = commandLineStudent;
  if (m_commandLineStudent) {
    // A student from the command line passed the test in the run before:
    // the test is left at once, without asking the sound server for the
    // volumes of sliders nobody sees or starting the test sentence only to
    // stop it.
    TheLogFile().WriteLine(u"InitWinControl finish...");
    return false;
  }
  // A negative volume means no playback device, so its row is hidden and the student is told.
  int speaker = GetSpeakerVolume();
  if (speaker < 0) {
    m_controls.headphoneRow->SetVisible(false);
    ShowDeviceError(u"没有检测到播放音频设备！");
  } else {
    m_controls.speakerSlider->SetValue(speaker);
  }
  int microphone = GetMicrophoneVolume();
  if (microphone < 0) {
    m_controls.microphoneRow->SetVisible(false);
    // When both devices are missing, only the playback message is shown, so the student gets a
    // single box.
    if (speaker >= 0) ShowDeviceError(u"没有检测到录音设备！");
  } else {
    m_controls.microphoneSlider->SetValue(microphone);
  }
  m_player.Play(TestSentencePath(), true);
  TheLogFile().WriteLine(u"InitWinControl finish...");
  return true;
}

void DeviceTest::OnClick(const CString& name) {
  if (name == kNextStepButton) GoToMicrophoneStep();
  else if (name == kRetryButton) StartHeadphoneTest();
  else if (name == kStartRecordButton) StartMicrophoneTestRecording();
}

void DeviceTest::OnValueChanged(const CString& name) {
  if (name == kPlayerVolumeSlider && m_controls.speakerSlider != nullptr) {
    SetSpeakerVolume(m_controls.speakerSlider->GetValue());
  } else if (name == kMicVolumeSlider) {
    SetMicrophoneVolumeFromSlider();
  }
}

void DeviceTest::StopRecording() { m_recorder.Stop(); }

void DeviceTest::GoToMicrophoneStep() {
  m_controls.ShowMicrophoneStep(m_manager);
  m_player.Stop();
}

void DeviceTest::StartHeadphoneTest() {
  m_player.Stop();
  // For a command-line student a missing device does not stop the step.
  if (GetSpeakerVolume() >= 0 || m_commandLineStudent) {
    // Any recording countdown is stopped before step 1 is shown again.
    m_clock.Stop();
    m_controls.ShowHeadphoneStep(m_manager);
    m_player.Play(TestSentencePath(), true);
  } else {
    ShowDeviceError(u"没有检测到音频播放设备！");
  }
}

void DeviceTest::StartMicrophoneTestRecording() {
  m_player.Stop();
  if (GetMicrophoneVolume() >= 0 || m_commandLineStudent) {
    m_controls.ShowMicrophoneStep(m_manager);
    CString path = DeviceTestRecordingPath();
    // The previous take is deleted before a new one is recorded into the same path.
    CDiskObject().RemoveFile(path);
    // The end is absolute: at tick 100000 the recording ends at 108000.
    const DWORD end = GetTickCount() + kTestRecordingMs;
    // The button stays disabled until playback or a failure enables it again, so only one
    // recording runs at a time.
    m_controls.startRecordButton->SetEnabled(false);
    m_controls.startRecordButton->SetText(u"再次录音");
    CString failure;
    if (!StartRecording(path, end, failure)) OnTestRecordingFailed(failure);
  } else {
    ShowDeviceError(u"没有检测到录音设备！");
  }
}

bool DeviceTest::StartRecording(const CString& path, DWORD end, CString& failure) {
  // Stopping first releases any earlier recording before a new one opens the file.
  m_recorder.Stop();
  if (!m_recorder.Start(path)) {
    TheLogFile().WriteLine(CString(u"测试录音失败：") + m_recorder.GetErrorText());
    failure = RecordingStartFailureText(m_recorder.GetErrorText());
    // After a failed start the recorder is stopped again, so it is left idle.
    m_recorder.Stop();
    return false;
  }
  RecordingClock::Recording recording;
  // The clock reads the level and the failure through these callbacks and never touches the
  // recorder itself.
  recording.level = [this] { return m_recorder.GetLevel(); };
  recording.failed = [this] { return m_recorder.HasFailed(); };
  m_clock.Start(end, std::move(recording), [this] { OnRecordingEnded(); });
  return true;
}

void DeviceTest::OnRecordingEnded() {
  m_recorder.Stop();
  // A recorder failure is reported with its own text. A take with zero sample bytes is reported
  // with the no-sound text.
  if (m_recorder.HasFailed() || m_recorder.GetSampleBytes() == 0) {
    OnTestRecordingFailed(m_recorder.HasFailed() ? m_recorder.GetFailureText() : CString(kRecordingNoSound));
  } else {
    PlayBackRecording();
  }
}

void DeviceTest::PlayBackRecording() {
  TheLogFile().WriteLine(u"结束录音OnEndRecord：");
  m_controls.startRecordButton->SetEnabled(true);
  // Stops the looping sentence, if any, so the take plays once on its own.
  m_player.Stop();
  TheLogFile().WriteLine(u"结束录音开始播放：");
  m_player.Play(DeviceTestRecordingPath(), false);
  // The headphone row holds the playback progress bar, so it replaces the microphone row while the
  // take plays.
  m_controls.headphoneRow->SetVisible(true);
  m_controls.microphoneRow->SetVisible(false);
  // Leaving the test becomes possible only after a take has played back.
  m_controls.completeButton->SetEnabled(true);
}

void DeviceTest::OnTestRecordingFailed(const CString& reason) {
  TheLogFile().WriteLine(u"测试录音失败：" + reason);
  m_clock.Stop();
  m_controls.startRecordButton->SetEnabled(true);
  // Completion is disabled again, so a failed later take cancels an earlier success.
  m_controls.completeButton->SetEnabled(false);
  ShowDeviceError(reason);
}

void DeviceTest::SetMicrophoneVolumeFromSlider() {
  int value = m_controls.microphoneSlider->GetValue();
  // Above workstation major version 5 the endpoint volume is set in addition to the mixer volume.
  if (WorkstationMajorVersion() > 5) MicrophoneEndpointVolume(value);
  SetMicrophoneVolume(value);
}

void DeviceTest::ShowDeviceError(const CString& text) {
  TheLogFile().WriteLine(u"提示:" + text);
  ShowClientMessage(m_manager.GetPaintWindow(), u"提示", text, 17);
}
