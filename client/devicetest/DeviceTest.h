#pragma once

// The headphone and microphone test with which the main window starts.
// Step 1 plays the test sentence over and over while the student sets the
// speaker volume; step 2 records eight seconds of the student into the
// student's own folder and plays them back, after which the test may be
// left. A missing device, or a recording that did not start or holds no
// whole sound, is told in a box; the student may record again. Leaving the
// test (kCompleteButton) is the main window's. UI thread.

#include "foundation/audio/ZWaveRecorder.h"
#include "platform/text/CString.h"
#include "platform/types.h"

class CPaintManagerUI;
class ProgressPlayer;
class RecordingClock;
struct DeviceTestControls;

class DeviceTest {
 public:
  // The length of the microphone test recording.
  static constexpr DWORD kTestRecordingMs = 8000;

  // `controls` are the test's, built by the window into `manager`'s tree.
  DeviceTest(CPaintManagerUI& manager, DeviceTestControls& controls, ProgressPlayer& player, RecordingClock& clock);
  DeviceTest(const DeviceTest&) = delete;
  DeviceTest& operator=(const DeviceTest&) = delete;

  // Shows step 1 and plays the test sentence. False for a student from the
  // command line, who passed the test in the run before and leaves it at
  // once: nothing is played and no volume asked for.
  bool Start(bool commandLineStudent);
  // A click on, or a new value of, the test's control `name`; others are
  // ignored.
  void OnClick(const CString& name);
  void OnValueChanged(const CString& name);
  // Ends a test recording that still runs: the window goes.
  void StopRecording();

 private:
  void GoToMicrophoneStep();
  void StartHeadphoneTest();
  void StartMicrophoneTestRecording();
  // False, with `failure` in words for the student, when nothing records.
  bool StartRecording(const CString& path, DWORD end, CString& failure);
  void OnRecordingEnded();
  void PlayBackRecording();
  // The student is told, may record again, and cannot leave the test yet.
  void OnTestRecordingFailed(const CString& reason);
  void SetMicrophoneVolumeFromSlider();
  void ShowDeviceError(const CString& text);

  CPaintManagerUI& m_manager;
  DeviceTestControls& m_controls;
  ProgressPlayer& m_player;
  RecordingClock& m_clock;
  ZWaveRecorder m_recorder;
  bool m_commandLineStudent = false;
};
