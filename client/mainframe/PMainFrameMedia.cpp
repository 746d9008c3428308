// The main window's timers and the page's recording and playback requests.

#include "client/mainframe/PMainFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/common/MediaRequests.h"
#include "client/session/ZUser.h"
#include "client/webpage/ZWebPage.h"
#include "dui/UIlib.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/controls/ZProgress.h"
#include "foundation/images/LevelLine.h"
#include "foundation/images/ZImgCtrlUI.h"
#include "foundation/log/CLogFile.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/window/Messages.h"
#include "platform/window/Timer.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowPlacement.h"

namespace {

constexpr int kNoticeTicks = 6;

// The height of one level bar: h × ((ln L − 2) / ln 10000)², at least 2,
// with L = |level − 100| between 1 and 10000 (a level of exactly 100 would
// take the logarithm of 0).
int LevelBarHeight(int level, int height) {
  double magnitude = std::clamp(std::abs(level - 100), 1, 10000);
  double ratio = (std::log(magnitude) - 2.0) / std::log(10000.0);
  int bar = static_cast<int>(height * ratio * ratio);
  return std::max(bar, 2);
}

}  // namespace

void PMainFrame::OnTimer(UINT timerId, DWORD) {
  if (timerId == 0) return;
  if (timerId == m_mainTimer.id) OnMainTimer();
  else if (timerId == m_recordTimer.id) OnRecordTimer();
  else if (timerId == m_playbackTimer.id) OnPlaybackTimer();
}

void PMainFrame::ShowNotice() {
  if (m_pWebPage == nullptr || m_pNoticeBar == nullptr || m_pNoticeLabel == nullptr) return;
  if (!m_pWebPage->m_noticeText.IsEmpty()) {
    m_pNoticeBar->SetBkColor(0xFFFF0000);
    m_pNoticeLabel->SetText(m_pWebPage->m_noticeText);
    m_pWebPage->m_noticeText = CString();
    m_noticeCounter = 1;
  } else if (m_noticeCounter > 0) {
    if (m_noticeCounter == kNoticeTicks) {
      m_pNoticeBar->SetBkColor(0xFFFFFFFF);
      m_pNoticeLabel->SetText(CString());
      m_noticeCounter = -1;
    }
    ++m_noticeCounter;
  }
}

void PMainFrame::OnMainTimer() {
  ShowNotice();
  if (m_pWebPage != nullptr) {
    if (m_pWebPage->m_heartbeatFailureCount >= 3) {
      TheLogFile().WriteLine(u"服务连接似乎出了些问题！");
      m_pWebPage->m_heartbeatFailureCount = -3;
    }
    if (m_pWebPage->m_exitFlag == 1) {
      WindowMessageRecord record;
      record.processId = static_cast<DWORD>(getpid());
      record.message = WM_CLOSE;
      EnumWindows(SendMessageToProcessWindows, reinterpret_cast<LPARAM>(&record));
    }
  }
  if (m_mainTimer.id != 0) ZTimer::Start(m_mainTimer, kMainTimerMs);
}

void PMainFrame::DrawLevel(DWORD now) {
  if (m_device.levelView == nullptr || m_recordEnd == m_recordStart) return;
  int width = m_device.levelView->GetWidth();
  int height = m_device.levelView->GetHeight();
  int x = static_cast<int>(static_cast<std::int64_t>(now - m_recordStart) * width / (m_recordEnd - m_recordStart));
  int level = m_pageRequest ? TheUser().GetRecordingLevel() : m_recorder.GetLevel();
  DrawLevelLine(m_device.levelView, x, LevelBarHeight(level, height));
}

void PMainFrame::OnRecordTimer() {
  DWORD now = GetTickCount();
  if (m_recordStart == 0) m_recordStart = now;
  // A recording that ended by itself (the microphone went away, the disk is
  // full) ends now: the student must not speak on into nothing.
  const bool failed = m_pageRequest ? TheUser().HasRecordingFailed() : m_recorder.HasFailed();
  // Compared through the signed difference: the tick count wraps.
  if (failed || static_cast<std::int32_t>(now - m_recordEnd) > 0) {
    ZTimer::Stop(m_recordTimer);
    m_recordStart = 0;
    if (m_pageRequest) {
      HideMediaRows();
      const CString failure = TheUser().QueueAnswerUpload();
      CallPage(u"PmainFrame-Recorder-CallJSFunc:", failure);
    } else {
      m_recorder.Stop();
      if (m_recorder.HasFailed() || m_recorder.GetSampleBytes() == 0) {
        OnTestRecordingFailed(m_recorder.HasFailed() ? m_recorder.GetFailureText() : CString(kRecordingNoSound));
      } else {
        OnEndRecord();
      }
    }
    return;
  }
  DrawLevel(now);
  ZTimer::Start(m_recordTimer, kMediaTimerMs);
}

void PMainFrame::OnPlaybackTimer() {
  std::int64_t position = m_player.GetPosition();
  auto* progress = static_cast<ZProgress*>(m_PaintManager.FindControl(kPlayerProgress) != nullptr
                                               ? m_PaintManager.FindControl(kPlayerProgress)->GetInterface(u"ZProgress")
                                               : nullptr);
  if (position < m_mediaLength && m_mediaLength > 0) {
    if (progress == nullptr) {
      ZTimer::Stop(m_playbackTimer);
      return;
    }
    progress->SetValue(static_cast<unsigned>(position * 100 / m_mediaLength));
    ZTimer::Start(m_playbackTimer, kMediaTimerMs);
    return;
  }
  if (progress != nullptr) progress->SetValue(100);
  ZTimer::Stop(m_playbackTimer);
  if (m_pageRequest) {
    HideMediaRows();
    CallPage(u"PmainFrame-Player-CallJSFunc:", CString());
  }
}

void PMainFrame::CallPage(const char16_t* logHead, const CString& failure) {
  // The page hears 1 and "success" when its request was done, 0 and the
  // reason in words for the student when it was not.
  CString result;
  if (m_pWebPage != nullptr && m_pWebPage->GetBrowser() != nullptr) {
    result = failure.IsEmpty() ? m_pWebPage->GetBrowser()->CallJSFunc(m_callBack, 1, u"success", 0)
                               : m_pWebPage->GetBrowser()->CallJSFunc(m_callBack, 0, failure, 0);
  }
  TheLogFile().WriteLine(CString(logHead) + result);
  if (!failure.IsEmpty()) TheLogFile().WriteLine(u"页面的媒体请求失败:" + failure);
}

void PMainFrame::StartPageRecording(const RecordAudioRequest& request) {
  m_pageRequest = true;
  m_callBack = request.callBack;
  ShowRecordingRows();
  m_recordEnd = GetTickCount() + static_cast<DWORD>(request.durationMs);
  CString failure;
  if (!StartRecording(CString(), true, request.data, failure)) {
    // Nothing records: the page hears it at once and may ask again.
    HideMediaRows();
    CallPage(u"PmainFrame-Recorder-CallJSFunc:", failure);
  }
}

void PMainFrame::StartPagePlayback(const PlayAudioRequest& request) {
  m_pageRequest = true;
  ShowPlaybackRows();
  m_callBack = request.callBack;
  PlayFile(request.packageFolder + u"/" + request.audioPath, false);
}

void PMainFrame::PlayFile(const CString& path, bool loop) {
  m_player.Close();
  m_player.Open(path);
  m_player.Play(loop);
  m_mediaLength = m_player.GetLength();
  ZTimer::Start(m_playbackTimer, kMediaTimerMs);
}

// The playback timer runs only while something plays: a closed player
// keeps no length, so nothing wakes the window every 10 ms on a page that
// plays nothing.
void PMainFrame::StopPlayback() {
  ZTimer::Stop(m_playbackTimer);
  m_player.Close();
  m_mediaLength = 0;
}

bool PMainFrame::StartRecording(const CString& path, bool pageMode, const CString& data, CString& failure) {
  if (pageMode) {
    if (!TheUser().StartAnswerRecording(data, failure)) return false;
  } else {
    m_recorder.Stop();
    if (!m_recorder.Start(path)) {
      TheLogFile().WriteLine(CString(u"测试录音失败：") + m_recorder.GetErrorText());
      failure = RecordingStartFailureText(m_recorder.GetErrorText());
      m_recorder.Stop();
      return false;
    }
  }
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  m_PaintManager.Invalidate(RECT{0, height - 100, width, height});
  PostMessage(WM_SETFOCUS, 0, 0);
  if (m_device.levelView != nullptr) ClearLevelLines(m_device.levelView);
  m_recordStart = GetTickCount();
  ZTimer::Start(m_recordTimer, kMediaTimerMs);
  return true;
}

// The exam pages keep one height from the end of the device test on: the
// media rows show and hide in room kept for them below the page. Growing the
// page back when a row hid moved its bottom buttons about 100 pixels down
// just after the page had shown them, and a click where they first showed
// was lost.
int PMainFrame::ExamPageHeight() {
  if (m_device.headphoneRow == nullptr || m_device.microphoneRow == nullptr) {
    return m_PaintManager.GetClientSize().cy - 60;
  }
  int rowHeight = std::max(m_device.headphoneRow->GetFixedHeight(), m_device.microphoneRow->GetFixedHeight());
  return m_contentHeight - rowHeight;
}

void PMainFrame::ShowPlaybackRows() {
  if (m_device.headphoneRow == nullptr || m_device.microphoneRow == nullptr) return;
  m_device.headphoneRow->SetVisible(true);
  m_device.microphoneRow->SetVisible(false);
}

void PMainFrame::ShowRecordingRows() {
  if (m_device.headphoneRow == nullptr || m_device.microphoneRow == nullptr) return;
  m_device.microphoneRow->SetVisible(true);
  m_device.headphoneRow->SetVisible(false);
}

void PMainFrame::HideMediaRows() {
  if (m_device.headphoneRow != nullptr) m_device.headphoneRow->SetVisible(false);
  if (m_device.microphoneRow != nullptr) m_device.microphoneRow->SetVisible(false);
}
