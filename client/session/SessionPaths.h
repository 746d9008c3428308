#pragma once

// The exam client's data folders and the names of answer files. Name parts
// that come from the page or the invigilator machine (work id, UUID, version
// ids, package id) are checked before they become part of a path.

#include "client/record/AnswerAudio.h"
#include "client/record/WorkRecord.h"
#include "platform/text/CString.h"

#include <cstdint>

// The program folder followed by "/Html".
CString GetHtmlFolder();
// The program folder followed by "/examdata/".
CString GetExamDataFolder();
// The program folder followed by "/Audio/".
CString GetAudioFolder();

// False when `part` contains "\", "/" or ":" or is "..": it would leave the
// folder it is meant to name; false too when it holds a control character
// (a zero would cut the name).
bool IsSafeNamePart(const CString& part);

// GetHtmlFolder() + "/student/data/<userId>/<packageId>/<versionId>/<parentVersionId>";
// empty when a part is unsafe.
CString StudentDataFolder(const CString& userId, const CString& packageId,
                          const CString& versionId, const CString& parentVersionId);

// Audio folder + "<workId>_<userId>_<uuid>_<startTime>.wav"; empty when a
// part is unsafe.
CString AnswerRecordingPath(const CString& workId, const CString& userId, const CString& uuid,
                            std::int64_t startTime);

// Audio folder + "<workId>_<userId>_<uuid>_<versionId>.config"; empty when a
// part is unsafe.
CString UploadRecordPath(const CString& workId, const CString& userId, const CString& uuid,
                         const CString& versionId);

// The upload record of `answer`: UploadRecordPath with the answer's UUID
// without blanks, as the upload sends it.
CString AnswerRecordPath(const CString& workId, const CString& userId, const sAnswerAudio& answer);

// The path with its extension (the text after the last "." of the file
// name) replaced by "mp3"; a name without an extension gets ".mp3".
CString Mp3PathOf(const CString& audioFile);

// The extension of the file name, without the dot; empty when none.
CString ExtensionOf(const CString& path);
