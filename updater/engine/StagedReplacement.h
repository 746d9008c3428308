#pragma once

// Replacing installed files so that the installation is never left mixed.
// Every new file is first staged beside its target (the target's name +
// "temp"), checked against its MD5, given its mode and flushed to disk; only
// when all are staged is a journal naming them written into the installation
// folder, then each staged file is renamed over its target - the exam client
// last, so that until everything else is new the client still reports the
// old version and the update is still due - and the journal is removed. A run
// killed after the journal was written completes the replacement at the next
// start (CompletePendingReplacement).
//
// The updater does this as root inside the installation, where the exam
// client's data folders are the student's to write: every folder is reached
// from the opened installation folder one part at a time without following a
// link, and every file written is a new one.
//
// One object per update, used by one thread.

#include <string>
#include <vector>

#include "platform/file/FileDescriptor.h"
#include "platform/text/CString.h"
#include "platform/types.h"
#include "updater/engine/UpdateFileFetch.h"

// Result of Stage beside the downloader's codes and kDigestMismatch: the target's folder cannot be reached without a
// link, or the path is not below the installation folder.
inline constexpr int kUnsafeTarget = 10;

// The journal's name in the installation folder.
inline constexpr char kReplacementJournalName[] = ".update-pending";

class StagedReplacement {
 public:
  // `installFolder`: the installation folder; file-list paths begin with its
  // own name.
  explicit StagedReplacement(const CString& installFolder);

  // Downloads `url` beside the target of the file-list path `listPath` and
  // stages it; the file is never larger than `size`, the size the list gives.
  // 0, a downloader code, kDigestMismatch or kUnsafeTarget; on failure
  // nothing of this file stays.
  int Stage(const CString& url, const CString& md5, INT64 size, const CString& listPath);

  // Puts every staged file in place behind the journal, `lastListPath` (the
  // exam client) last when it is among them. False when a file could not be
  // put in place; the journal then stays, so the next start tries again.
  bool Commit(const CString& lastListPath);

  // Removes every staged file: nothing of the update is used.
  void Discard();

 private:
  CString m_installFolder;
  file::FileDescriptor m_install;
  std::vector<std::string> m_staged;  // paths below the installation folder
};

// Completes a replacement that an earlier run left half done: every staged
// file its journal names that is still there is put in place, then the
// journal goes. True when there was nothing to complete or all of it is done.
bool CompletePendingReplacement(const CString& installFolder);
