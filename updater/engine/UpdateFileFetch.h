#pragma once

// What the update's downloads share: the result of a file whose bytes are
// not the listed ones, and the move of a downloaded setup package into place
// in the updater's own folder. Files of the installation are replaced
// through StagedReplacement.

#include "platform/text/CString.h"

// Result when the downloaded bytes do not have the listed digest.
inline constexpr int kDigestMismatch = 9;

// Moves `temporary` over `target` (rename, so a failure leaves the target as
// it was), keeping the permissions of the file it replaces. False when the
// move failed; the temporary file then stays.
bool ReplaceFile(const CString& temporary, const CString& target);
