#pragma once

// The controls of the headphone and microphone test and of the media rows
// that the exam pages use later: the device-test panel with its step labels
// and buttons, the headphone-volume row (speaker slider and playback
// progress) and the microphone-volume row (microphone slider and level
// view). The builders create them; the control tree that they are added to
// owns them, and this record keeps plain pointers. UI thread.

#include "platform/text/CString.h"

class CButtonUI;
class CControlUI;
class CPaintManagerUI;
class ZImgCtrlUI;
class ZSlider;
class ZVerticalBox;

inline constexpr const char16_t* kNextStepButton = u"CButtonUI_PMainFrame_NextStep";
inline constexpr const char16_t* kStartRecordButton = u"CButtonUI_PMainFrame_Test_StartRecord";
inline constexpr const char16_t* kCompleteButton = u"CButtonUI_PMainFrame_Complete";
inline constexpr const char16_t* kRetryButton = u"CButtonUI_PMainFrame_RetryStep";
inline constexpr const char16_t* kPlayerVolumeSlider = u"CButtonUI_PMainFrame_ZSlider_PlayerVol";
inline constexpr const char16_t* kMicVolumeSlider = u"CButtonUI_PMainFrame_ZSlider_MicVol";
inline constexpr const char16_t* kPlayerProgress = u"CButtonUI_PMainFrame_playerprogress";
inline constexpr const char16_t* kTip2Label = u"CLableUI_PMainFrame_Tip2";
inline constexpr const char16_t* kTip3Label = u"CLableUI_PMainFrame_Tip3";

struct DeviceTestControls {
  ZVerticalBox* panel = nullptr;
  ZVerticalBox* headphoneRow = nullptr;
  ZVerticalBox* microphoneRow = nullptr;
  ZImgCtrlUI* levelView = nullptr;
  ZSlider* speakerSlider = nullptr;
  ZSlider* microphoneSlider = nullptr;
  CButtonUI* nextStepButton = nullptr;
  CButtonUI* startRecordButton = nullptr;
  CButtonUI* completeButton = nullptr;
  CButtonUI* retryButton = nullptr;

  // Builders; `programFolder` is the folder of the skin (no trailing '/').
  ZVerticalBox* CreatePanel(const CString& programFolder);
  ZVerticalBox* CreateHeadphoneRow(const CString& programFolder);
  ZVerticalBox* CreateMicrophoneRow(const CString& programFolder);

  // Step 1 (headphones) and step 2 (microphone) of the test; the labels are
  // looked up by name in `manager`, a missing one is skipped.
  void ShowHeadphoneStep(CPaintManagerUI& manager);
  void ShowMicrophoneStep(CPaintManagerUI& manager);
};
