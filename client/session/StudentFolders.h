#pragma once

// The folders the exam client writes in beside the program. In an
// installation they are root's and closed to listing (mode 1733), and
// students share nothing there: each student account's client works only in
// its own sub-folder of each, "<folder>/u<uid>", made 0700 by the student,
// its owner checked and never reached through a link (file::UseOwnFolderIn).
// A name that another account has taken is left alone and the client works
// in a fresh folder of its own for the rest of the run. In a build (no
// installation) a missing folder is made as the installation has it.
// Any thread.

#include "platform/text/CString.h"

// In the order of kStudentDataFolders (foundation/util/StudentDataFolders.h).
enum class DataFolder { Audio, Log, ExamData, StudentData, Down, NetImg };

// The folder's place relative to the program folder: "Audio", "Log",
// "examdata", "Html/student/data", "Down", "NetImg".
const char* DataFolderName(DataFolder folder);

// The student's own folder in `folder`, made when missing, without a
// trailing '/'; empty when it cannot be had (the shared folder is missing
// and cannot be made, or is open to other users' renames).
CString OwnDataFolder(DataFolder folder);

// A file directly in the student's own folder; empty when the folder
// cannot be had.
CString OwnDataFile(DataFolder folder, const CString& name);

// True when `path` names an entry directly inside `folder` ("<folder>/<name>",
// the name without '/' and not "." or ".."; a '/' ending `folder` is
// allowed). An empty folder holds nothing.
bool IsDirectlyInFolder(const CString& folder, const CString& path);

// IsDirectlyInFolder of the student's own `folder`.
bool IsDirectlyInOwnFolder(DataFolder folder, const CString& path);
