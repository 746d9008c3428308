#pragma once

// The updater's command words, answered by exit code without a window before
// anything else happens: "Cmd_IsNeedForceUpdata" (is a forced update needed?)
// and "Cmd_IsHasNewVersion" (is there a newer version?). Each answer fetches
// the update documents again.

#include "platform/text/CString.h"

enum class CommandWord { None, IsNeedForceUpdate, IsHasNewVersion };

inline constexpr int kCommandAnswerYes = 44;
inline constexpr int kCommandAnswerNo = 33;

// The first of the two words found, in that order, anywhere in the whole
// command line (program path included), case-sensitively.
CommandWord FindCommandWord(const CString& commandLine);

// Opens the log at `logPath`, writes the updater's product version and
// answers the word: kCommandAnswerYes or kCommandAnswerNo.
int AnswerCommandWord(CommandWord word, const CString& logPath);

// True when the installed client needs a forced update.
bool IsForcedUpdateNeeded();
// True when any update is available.
bool IsNewVersionAvailable();
