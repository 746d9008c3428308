#pragma once

// The page's media requests as the page host hands them to the main window
// by pointer with a synchronous SendMessage (WM_PLAY_AUDIO, WM_RECORD_START).
// They live until the call returns; the main window copies what it keeps.

#include "platform/text/CString.h"

struct PlayAudioRequest {
  CString audioPath;       // the request's "audiopath", relative to the package
  unsigned char flag = 1;  // always 1
  CString callBack;        // the page function to call when the playback ends
  CString packageFolder;   // the unpacked package of the current work
};

struct RecordAudioRequest {
  int durationMs = 0;      // the request's "timer" plus 500
  unsigned char flag = 1;  // always 1
  CString callBack;        // the page function to call when the recording ends
  CString data;            // the request's "data"
};
