#pragma once

// The student's progress in the current work: six texts of the work record
// that the page reports (type 14) and that are kept in a progress cache file
// in the student data folder, read back by the next catalogue load.

#include "client/record/WorkRecord.h"
#include "platform/text/CString.h"

#include <json/value.h>

// <studentFolder>/<userId>-progresscache.js; empty when the folder is
// unknown or the user id is not a plain name part.
CString ProgressCacheFilePath(const CString& studentFolder, const CString& userIdText);

// Each of "startIndex", "currentIndex", "currentSmallIndex", "answerJson",
// "answerTime" and "UUID" that `progress` holds as text goes to the record;
// the others keep their values.
void ReadProgressFields(const Json::Value& progress, WorkRecord& record);

// Starts the record's progress afresh for the work whose data folder is
// `studentFolder` (that folder as the page reaches it, the three positions
// empty, the answers "{}"), then takes what the progress cache file kept, if
// anything.
void LoadProgressCache(WorkRecord& record, const CString& studentFolder);

// Writes the six texts as a styled UTF-8 JSON object to `path` (creating
// its folder), replacing the file atomically. Nothing when `path` is empty.
void WriteProgressCache(const WorkRecord& record, const CString& path);
