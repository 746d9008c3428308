#pragma once

// The exam page's recording and playback requests (WM_RECORD_START,
// WM_PLAY_AUDIO). The request's row shows below the page - the microphone
// row while the student's answer records, the headphone row while the
// page's audio plays - and once the request has ended the row hides and the
// page's function hears 1 and "success", or 0 and the reason in words for
// the student. Once the exam pages are left for the completion page, the
// page hears no more. UI thread.

#include "platform/text/CString.h"

class ProgressPlayer;
class RecordingClock;
class ZCefBrowerUI;
struct DeviceTestControls;
struct PlayAudioRequest;
struct RecordAudioRequest;

class PageMedia {
 public:
  // `rows` hold the media rows once the device test has built them.
  PageMedia(const DeviceTestControls& rows, ProgressPlayer& player, RecordingClock& clock);
  PageMedia(const PageMedia&) = delete;
  PageMedia& operator=(const PageMedia&) = delete;

  // The browser with the exam pages, whose functions are called.
  void SetBrowser(ZCefBrowerUI* browser) { m_browser = browser; }
  void Record(const RecordAudioRequest& request);
  void Play(const PlayAudioRequest& request);
  // The exam pages are left: a request that still runs ends unheard.
  void LeavePages() { m_pageRequest = false; }

 private:
  void OnRecordingEnded();
  void OnPlaybackEnded();
  // Calls the page's function: 1 and "success", or 0 and `failure`.
  void CallPage(const char16_t* logHead, const CString& failure);
  void ShowPlaybackRows();
  void ShowRecordingRows();
  void HideMediaRows();

  const DeviceTestControls& m_rows;
  ProgressPlayer& m_player;
  RecordingClock& m_clock;
  ZCefBrowerUI* m_browser = nullptr;
  // A request of the page was the last to start.
  bool m_pageRequest = false;
  CString m_callBack;
};
