// The headphone and microphone test of the main window.

#include "client/mainframe/PMainFrame.h"

#include "client/common/ClientMessages.h"
#include "client/common/StartupPhases.h"
#include "client/completion/CompletePage.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/session/SessionPaths.h"
#include "client/webpage/ZWebPage.h"
#include "dui/UIlib.h"
#include "foundation/audio/AudioVolume.h"
#include "foundation/audio/MixerVolume.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/controls/ZSlider.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/log/CLogFile.h"
#include "platform/window/Messages.h"
#include "platform/window/Timer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

namespace {

// The device test's status report to the invigilator machine.
constexpr int kDeviceTestDone = 701;

void ReportDeviceTestDone(CString& result) {
  result = ZProxyProtocol::GetInstance()->UpdateStatusCode(kDeviceTestDone);
}

}  // namespace

void PMainFrame::InitWinControl() {
  TheLogFile().WriteLine(u"InitWinControl start...");
  m_device.ShowHeadphoneStep(m_PaintManager);
  m_pageRequest = false;
  if (m_commandLineStudent) {
    // A student from the command line passed the test in the run before:
    // the test is left at once, without asking the sound server for the
    // volumes of sliders nobody sees or starting the test sentence only to
    // stop it.
    TheLogFile().WriteLine(u"InitWinControl finish...");
    AddCompletePage();
    LeaveDeviceTest();
    return;
  }
  int speaker = GetSpeakerVolume();
  if (speaker < 0) {
    m_device.headphoneRow->SetVisible(false);
    ShowDeviceError(u"没有检测到播放音频设备！");
  } else {
    m_device.speakerSlider->SetValue(speaker);
  }
  int microphone = GetMicrophoneVolume();
  if (microphone < 0) {
    m_device.microphoneRow->SetVisible(false);
    if (speaker >= 0) ShowDeviceError(u"没有检测到录音设备！");
  } else {
    m_device.microphoneSlider->SetValue(microphone);
  }
  PlayFile(ProgramFolder() + u"/test.mp3", true);
  TheLogFile().WriteLine(u"InitWinControl finish...");
  AddCompletePage();
  // The start goes on once the test is on the screen (the exam pages'
  // browser starts while the student does the test).
  if (m_pWebPage != nullptr && m_phases != nullptr) {
    ZCefBrowerUI* browser = m_pWebPage->GetBrowser();
    StartupPhases* phases = m_phases;
    const HWND window = m_hWnd;
    PostToGuiThreadAfterPaint(window, [window, browser, phases] {
      if (IsWindow(window)) phases->PagePlaceReady(*browser);
    });
  }
}

void PMainFrame::GoToMicrophoneStep() {
  m_device.ShowMicrophoneStep(m_PaintManager);
  StopPlayback();
}

void PMainFrame::StartHeadphoneTest() {
  StopPlayback();
  if (GetSpeakerVolume() >= 0 || m_commandLineStudent) {
    ZTimer::Stop(m_recordTimer);
    m_recordStart = 0;
    m_device.ShowHeadphoneStep(m_PaintManager);
    PlayFile(ProgramFolder() + u"/test.mp3", true);
  } else {
    ShowDeviceError(u"没有检测到音频播放设备！");
  }
}

void PMainFrame::StartMicrophoneTestRecording() {
  StopPlayback();
  if (GetMicrophoneVolume() >= 0 || m_commandLineStudent) {
    m_device.ShowMicrophoneStep(m_PaintManager);
    CString path = DeviceTestRecordingPath();
    CDiskObject().RemoveFile(path);
    m_recordEnd = GetTickCount() + kTestRecordingMs;
    m_device.startRecordButton->SetEnabled(false);
    m_device.startRecordButton->SetText(u"再次录音");
    CString failure;
    if (!StartRecording(path, false, CString(), failure)) OnTestRecordingFailed(failure);
  } else {
    ShowDeviceError(u"没有检测到录音设备！");
  }
}

void PMainFrame::OnEndRecord() {
  TheLogFile().WriteLine(u"结束录音OnEndRecord：");
  m_device.startRecordButton->SetEnabled(true);
  m_player.Close();
  TheLogFile().WriteLine(u"结束录音开始播放：");
  PlayFile(DeviceTestRecordingPath(), false);
  m_device.headphoneRow->SetVisible(true);
  m_device.microphoneRow->SetVisible(false);
  m_device.completeButton->SetEnabled(true);
}

void PMainFrame::OnTestRecordingFailed(const CString& reason) {
  TheLogFile().WriteLine(u"测试录音失败：" + reason);
  ZTimer::Stop(m_recordTimer);
  m_recordStart = 0;
  m_device.startRecordButton->SetEnabled(true);
  m_device.completeButton->SetEnabled(false);
  ShowDeviceError(reason);
}

void PMainFrame::LeaveDeviceTest() {
  // The test sentence must not go on into the exam.
  StopPlayback();
  HideDeviceTest();
  PostMessage(WM_WEBPAGE_LOAD, 0, 0);
  // The report goes before anything the start page asks (in order with the
  // page's requests), without holding the window: its result changes
  // nothing here.
  if (m_pWebPage != nullptr) {
    m_pWebPage->RunInOrder([]() -> BackgroundWork::Answer {
      CString result;
      ReportDeviceTestDone(result);
      return nullptr;
    });
  }
  m_PaintManager.Invalidate();
  // The exam pages have the keyboard from the start: Return works on their
  // first button without a click into the page. The page control may hold
  // the window's focus already (nothing took it away), which moves nothing:
  // the page's browser is told itself, once the page is loaded.
  if (CControlUI* page = m_PaintManager.FindControl(u"Cef_Browser_ZWebPage_浏览器")) page->SetFocus();
  PostMessage(WM_SETFOCUS, 0, 0);
}

void PMainFrame::HideDeviceTest() {
  int sidePadding = (GetSystemMetrics(SM_CXSCREEN) - 1020) / 2;
  if (m_device.headphoneRow != nullptr) {
    for (CControlUI* row :
         {static_cast<CControlUI*>(m_device.headphoneRow), static_cast<CControlUI*>(m_device.microphoneRow)}) {
      row->SetVisible(false);
      row->SetPadding(RECT{sidePadding, 30, 0, 0});
    }
  }
  m_device.panel->SetVisible(false);
  m_pNoticeBar->SetVisible(false);
  if (m_pTabLayout != nullptr) {
    m_pTabLayout->SetVisible(true);
    m_pTabLayout->SetFixedHeight(ExamPageHeight());
  }
  if (m_pWebPage != nullptr) m_pWebPage->GetBrowser()->SetDeferred(false);
}

void PMainFrame::SetMicrophoneVolumeFromSlider() {
  int value = m_device.microphoneSlider->GetValue();
  if (WorkstationMajorVersion() > 5) MicrophoneEndpointVolume(value);
  SetMicrophoneVolume(value);
}
