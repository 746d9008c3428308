#pragma once

// The page host's record of the current work: filled by the catalogue load,
// read by the work-data builder, the submission handlers, the media requests
// and the session's student data folder. All texts empty and both numbers 0
// when a page host is created.

#include "platform/text/CString.h"

struct WorkRecord {
  CString realName;           // 0: the student's name
  CString brandId;            // 1
  CString packageUrl;         // 2: download URL routed through the invigilator machine
  CString workId;             // 3
  CString classId;            // 4
  CString packageId;          // 5
  CString cId;                // 6: content module id
  CString versionId;          // 7
  CString parentVersionId;    // 8
  CString resourceName;       // 9
  CString resourceType;       // 10
  CString contentId;          // 11
  CString workType;           // 12: never set
  CString checkedResource;    // 13
  CString startIndex;         // 14: progress
  CString currentIndex;       // 15
  CString currentSmallIndex;  // 16
  CString answerJson;         // 17
  CString answerTime;         // 18
  CString UUID;               // 19
  CString reserved;           // 20: never set, never written
  int moduleId = 0;           // 21
  float workScore = 0;        // 22
  CString catalogueCallBack;  // 23
  CString userIdText;         // 24
  CString workDataDir;        // 25: student data folder relative to the program folder
  CString workDataJson;       // 26: the package's resource JSON text
};
