#pragma once

// One recorded answer (`sAnswerAudio`) and its JSON form, which travels from
// the page's recording request through the upload queue into the upload log
// and the failed-upload record.

#include "platform/text/CString.h"

struct sAnswerAudio {
  CString UUID;             // the answer's id from the page; uploaded as "sessionId"
  CString versionId;        // version id of the work
  CString parentVersionId;  // parent version id of the work
  CString CorrectionRule;   // the reference answer; uploaded as "refAnswer"
  float scores = 0;         // the reference score; uploaded as "refScore"
  CString AudioFile;        // path of the recorded file (WAV, later MP3)
};

// Parses an answer JSON object. "UUID", "versionId", "parentVersionId" and
// "CorrectionRule" must be present as texts (strings, numbers, true, false or
// null, read through their text form) and "scores" as a number, true, false
// or null; otherwise false and `answer` is unchanged. "AudioFile" is taken
// when present and otherwise left as it was.
bool ParseAnswerAudio(const CString& text, sAnswerAudio& answer);

// The styled JSON text of all six members.
CString AnswerAudioToJson(const sAnswerAudio& answer);

// True when the text, trimmed of white space, is not empty, begins with "{"
// and ends with "}" (the page host then hands it to a page function raw).
bool IsJsonObjectText(const CString& text);
