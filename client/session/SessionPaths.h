#pragma once

// The exam client's data folders and the names of answer files. The data
// folders are the student's own (StudentFolders.h); each is empty when it
// cannot be had, and so is every path in it. Name parts that come from the
// page or the invigilator machine (work id, UUID, version ids, package id)
// are checked before they become part of a path.

#include "client/record/AnswerAudio.h"
#include "client/record/WorkRecord.h"
#include "platform/text/CString.h"

#include <cstdint>

// The program folder followed by "/Html".
CString GetHtmlFolder();
// The student's own folder in "examdata", followed by "/".
CString GetExamDataFolder();
// The student's own folder in "Audio", followed by "/".
CString GetAudioFolder();

// The device test's recording: "my.wav" in the student's own Audio folder.
CString DeviceTestRecordingPath();

// False when `part` contains "\", "/" or ":" or is "..": it would leave the
// folder it is meant to name; false too when it holds a control character
// (a zero would cut the name).
bool IsSafeNamePart(const CString& part);

// The student's own folder in "Html/student/data" followed by
// "/<userId>/<packageId>/<versionId>/<parentVersionId>"; empty when a part is
// unsafe.
CString StudentDataFolder(const CString& userId, const CString& packageId, const CString& versionId,
                          const CString& parentVersionId);

// Audio folder + "<workId>_<userId>_<uuid>_<startTime>.wav"; empty when a
// part is unsafe.
CString AnswerRecordingPath(const CString& workId, const CString& userId, const CString& uuid, std::int64_t startTime);

// Audio folder + "<workId>_<userId>_<uuid>_<versionId>.config"; empty when a
// part is unsafe.
CString UploadRecordPath(const CString& workId, const CString& userId, const CString& uuid, const CString& versionId);

// The upload record of `answer`: UploadRecordPath with the answer's UUID
// without blanks, as the upload sends it.
CString AnswerRecordPath(const CString& workId, const CString& userId, const sAnswerAudio& answer);

// True when `path` may be an answer's audio: a name directly in
// `audioFolder` (the student's own, SessionPaths' GetAudioFolder) that holds
// nothing yet, or a file there that is not a link and is the student's. An
// upload record naming anything else (another student's file, one in the
// student's home, a device) is not the client's to send or delete.
bool IsOwnAudioFile(const CString& audioFolder, const CString& path);

// The path with its extension (the text after the last "." of the file
// name) replaced by "mp3"; a name without an extension gets ".mp3".
CString Mp3PathOf(const CString& audioFile);

// The extension of the file name, without the dot; empty when none.
CString ExtensionOf(const CString& path);
