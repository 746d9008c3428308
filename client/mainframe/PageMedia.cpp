/*
 * Carries out the exam page's recording and playback requests. Record starts the answer recording
 * through the session and hands its end time and its level and failure checks to the recording
 * clock; Play hands the package's audio file to the player. Either ends in OnRecordingEnded or
 * OnPlaybackEnded, which hide the rows and call the page's stored function through CallPage.
 * m_pageRequest, cleared by LeavePages, keeps an end that comes after the pages were left from
 * reaching the page.
 */
#include "client/mainframe/PageMedia.h"

#include <utility>

#include "client/common/MediaRequests.h"
#include "client/devicetest/DeviceTestControls.h"
#include "client/devicetest/ProgressPlayer.h"
#include "client/devicetest/RecordingClock.h"
#include "client/session/ZUser.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/log/CLogFile.h"
#include "platform/window/Timer.h"

PageMedia::PageMedia(const DeviceTestControls& rows, ProgressPlayer& player, RecordingClock& clock)
    : m_rows(rows), m_player(player), m_clock(clock) {}

void PageMedia::Record(const RecordAudioRequest& request) {
  m_pageRequest = true;
  m_callBack = request.callBack;
  ShowRecordingRows();
  // The end is taken before the recording starts, so the time the start needs counts against the
  // request's duration.
  const DWORD end = GetTickCount() + static_cast<DWORD>(request.durationMs);
  CString failure;
  if (!TheUser().StartAnswerRecording(request.data, failure)) {
    // Nothing records: the page hears it at once and may ask again.
    HideMediaRows();
    CallPage(u"PmainFrame-Recorder-CallJSFunc:", failure);
    // No clock runs for a recording that never started, so no end callback follows.
    return;
  }
  RecordingClock::Recording recording;
  // The clock asks these two each tick: the level for the bar, the failure to end the recording
  // early.
  recording.level = [] { return TheUser().GetRecordingLevel(); };
  recording.failed = [] { return TheUser().HasRecordingFailed(); };
  m_clock.Start(end, std::move(recording), [this] { OnRecordingEnded(); });
}

void PageMedia::Play(const PlayAudioRequest& request) {
  m_pageRequest = true;
  ShowPlaybackRows();
  m_callBack = request.callBack;
  m_player.Play(request.packageFolder + u"/" + request.audioPath, false, [this] { OnPlaybackEnded(); });
}

void PageMedia::OnRecordingEnded() {
  // Set false by LeavePages: the row stays as it is and the page is not called.
  if (!m_pageRequest) return;
  HideMediaRows();
  const CString failure = TheUser().QueueAnswerUpload();
  CallPage(u"PmainFrame-Recorder-CallJSFunc:", failure);
}

void PageMedia::OnPlaybackEnded() {
  if (!m_pageRequest) return;
  HideMediaRows();
  CallPage(u"PmainFrame-Player-CallJSFunc:", CString());
}

void PageMedia::CallPage(const char16_t* logHead, const CString& failure) {
  // The page hears 1 and "success" when its request was done, 0 and the
  // reason in words for the student when it was not.
  CString result;
  // Without a browser the log line still goes out, with an empty result.
  if (m_browser != nullptr) {
    result = failure.IsEmpty() ? m_browser->CallJSFunc(m_callBack, 1, u"success", 0)
                               : m_browser->CallJSFunc(m_callBack, 0, failure, 0);
  }
  TheLogFile().WriteLine(CString(logHead) + result);
  if (!failure.IsEmpty()) TheLogFile().WriteLine(u"页面的媒体请求失败:" + failure);
}

void PageMedia::ShowPlaybackRows() {
  // Both rows must exist; before the device test builds them neither shows.
  if (m_rows.headphoneRow == nullptr || m_rows.microphoneRow == nullptr) return;
  m_rows.headphoneRow->SetVisible(true);
  m_rows.microphoneRow->SetVisible(false);
}

void PageMedia::ShowRecordingRows() {
  if (m_rows.headphoneRow == nullptr || m_rows.microphoneRow == nullptr) return;
  m_rows.microphoneRow->SetVisible(true);
  m_rows.headphoneRow->SetVisible(false);
}

void PageMedia::HideMediaRows() {
  if (m_rows.headphoneRow != nullptr) m_rows.headphoneRow->SetVisible(false);
  if (m_rows.microphoneRow != nullptr) m_rows.microphoneRow->SetVisible(false);
}
