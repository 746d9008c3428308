/*
 * Finds the updater's two command words in the command line and answers them from the update kind
 * the engine reports.
 */
#include "updater/startup/CommandWords.h"

#include "updater/documents/UpdateInfo.h"
#include "updater/engine/ZUpdateObj.h"
#include "updater/startup/UpdateLogPath.h"

namespace {

// Asks the engine again on every call; the description and current version it fills in are thrown
// away.
int CurrentUpdateKind() {
  UpdateInfo info;
  CString current;
  return TheUpdateObj().GetUpdateKind(info, current);
}

}  // namespace

CommandWord FindCommandWord(const CString& commandLine) {
  // The forced-update word is checked first, so a line holding both words gets the forced answer.
  if (commandLine.Find(u"Cmd_IsNeedForceUpdata") >= 0) return CommandWord::IsNeedForceUpdate;
  if (commandLine.Find(u"Cmd_IsHasNewVersion") >= 0) return CommandWord::IsHasNewVersion;
  return CommandWord::None;
}

bool IsForcedUpdateNeeded() { return CurrentUpdateKind() == kForcedUpdate; }

bool IsNewVersionAvailable() { return CurrentUpdateKind() != kNoUpdate; }

int AnswerCommandWord(CommandWord word, const CString& logPath) {
  OpenUpdateLog(logPath);
  // Any word other than IsNeedForceUpdate, None included, gets the new-version answer; a log that
  // fails to open does not stop the answer.
  bool yes = word == CommandWord::IsNeedForceUpdate ? IsForcedUpdateNeeded() : IsNewVersionAvailable();
  return yes ? kCommandAnswerYes : kCommandAnswerNo;
}
