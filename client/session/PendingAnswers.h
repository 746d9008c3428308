#pragma once

// Answers that an earlier run of the client left in the Audio folder: it was
// killed, crashed or restarted itself before their uploads were done. Each
// answer has its upload record there from the moment its recording started
// (Audio/<work>_<user>_<uuid>_<version>.config, the answer JSON with
// "AudioFile" naming the MP3) until its upload succeeded; its audio is the
// WAV beside that MP3 (a recording not yet converted, perhaps cut short by a
// kill, its header then incomplete) or the MP3 itself.

#include "platform/text/CString.h"

#include <vector>

struct PendingAnswer {
  CString request;     // the answer JSON, "AudioFile" naming the audio to send
  CString recordPath;  // its upload record
  CString key;         // UUID "-" versionId, as the uploads in progress list it
  CString workId;      // the work it was recorded for, from the record's name; empty: not known then
};

// The answers of the student `userId` waiting in `audioFolder`, in the order
// of their records' names. On the way: WAV headers that a kill left
// incomplete are completed from the file size; records whose audio is gone
// (uploaded, the record's deletion cut short) and temporary files of writes
// that a kill cut short are deleted. Records of other students, submission
// caches and files the client did not write stay untouched, and so does a
// record whose "AudioFile" names anything but a file of the student's own
// in `audioFolder` (IsOwnAudioFile): it is logged and left out.
std::vector<PendingAnswer> FindPendingAnswers(const CString& audioFolder, const CString& userId);
