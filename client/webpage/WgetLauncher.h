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

// True while a Wget process writes `target` (named as its output document):
// one started by this client, an earlier run of it, or still on its way to
// the background.
bool IsWgetRunningFor(const CString& target);

// Creates the target's folder when missing, starts Wget (no shell sees the
// arguments) and returns at once, while Wget goes to the background; `result`
// becomes 0. Runs on a one-shot task: ZExecutor<CString, CString,
// unsigned long&, int>.
int RunWget(CString url, CString target, unsigned long& result, int unused);
