#pragma once

// Starting GNU Wget for a package download. Wget runs as a program of its
// own in the background; the client never waits for the download.

#include "platform/text/CString.h"

#include <string>
#include <vector>

// Wget's arguments for `url` into `target`: the URL, the output document,
// background, quiet and force-directories options. The URL and the target
// are each one argument whatever they contain.
std::vector<std::string> WgetArguments(const CString& url, const CString& target);

// Who downloads into `target` (named as Wget's output document): nobody, a
// Wget of this user started by this run of the client (perhaps still on its
// way to the background), or one that an earlier run left behind. Processes
// of other users do not count: whatever they name, they cannot write the
// student's own folder, and they must not hold the student up.
enum class WgetDownload { None, ThisRun, EarlierRun };
WgetDownload WgetDownloadFor(const CString& target);

// Ends every Wget that writes `target` (a stalled download), so that the
// download can start again.
void EndWgetsFor(const CString& target);

// Creates the target's folder when missing, starts Wget (no shell sees the
// arguments) and returns at once, while Wget goes to the background; `result`
// becomes 0. Runs on a one-shot task: ZExecutor<CString, CString,
// unsigned long&, int>.
int RunWget(CString url, CString target, unsigned long& result, int unused);
