#pragma once

// The page's requests to play or record audio (page message type 410):
// checked here and handed to the main window, which plays or records and
// calls the page back when it ends (1 and "success", or 0 and why it
// failed). A request refused here gets that failure reply at once.

#include "client/record/WorkRecord.h"
#include "platform/text/CString.h"

class PageReplies;

class PageMediaRequests {
 public:
  // `replies` (the page host) and `record` (its current work, whose package
  // holds the audio to play) outlive this object.
  PageMediaRequests(const PageReplies& replies, const WorkRecord& record);
  PageMediaRequests(const PageMediaRequests&) = delete;
  PageMediaRequests& operator=(const PageMediaRequests&) = delete;

  // The request `param` ({"callBack":..., "method":"playaudio" or
  // "recordaudio", ...}); one that cannot be read is dropped. UI thread.
  void OnRequest(const CString& param);

 private:
  const PageReplies& m_replies;
  const WorkRecord& m_record;
};
