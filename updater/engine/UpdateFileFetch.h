#pragma once

// Fetching one file of an update into the updater's own staging folder: a
// ranged download beside the target (the target's name + "temp"), checked
// against the MD5 the file list names, given its mode (InstalledFileMode.h),
// then moved over the target in one step. Files of the installation itself
// are replaced through StagedReplacement.

#include "platform/download/ZDownLoadNotify.h"
#include "platform/text/CString.h"
#include "platform/types.h"

// Result when the downloaded bytes do not have the listed digest.
inline constexpr int kDigestMismatch = 9;

// 0 when the target now holds the file; otherwise the downloader's code or
// kDigestMismatch, with the target untouched and no temporary file left for a
// mismatch. The file is never larger than `size`, the size the list gives.
int FetchListedFile(const CString& url, const CString& md5, INT64 size, const CString& target);

// Moves `temporary` over `target` (rename, so a failure leaves the target as
// it was), keeping the permissions of the file it replaces. False when the
// move failed; the temporary file then stays.
bool ReplaceFile(const CString& temporary, const CString& target);
